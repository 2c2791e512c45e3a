#include "GameRulesReader.h"

#include <algorithm>

#include "UserFiles.h"
#include "platform/SettingsStore.h"

GameRules readGameRules(const QString& userName)
{
    const QString app = UserFiles::settingsApp(userName);
    GameRules r;
    const auto read = [&](const char* section, const char* key, int def, int lo, int hi) {
        const int v = SettingsStore::getInt(app, QString::fromLatin1(section), QString::fromLatin1(key), def);
        return v >= lo && v <= hi ? v : def;
    };
    // A longer line stored before the bound prints as the longest one allowed.
    r.picksPerLine = std::min(read("setup", "dayin", 6, 1, 32767), GameRules::kMaxPicksPerLine);
    r.positionCount = read("Base", "Rulebit", 7, 3, 7);
    r.specialExists = SettingsStore::getBool(app, QStringLiteral("EspeSL"), QStringLiteral("Exist"), false);
    r.specialMax = read("Special", "Rule", 9, 1, 9);
    r.digitBase = read("Base", "Rule", 0, 0, 1);
    // Any whole number other than 9 limits the first position to 0..6.
    r.firstPositionMax = read("Base", "intFst", 9, -32768, 32767) == 9 ? 9 : 6;
    return r;
}
