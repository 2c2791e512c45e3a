#pragma once

#include <array>

#include <QString>

// The prize rules of the current user: for every prize level the outcome it asks
// for, its name and its amount. Games with a special number have ten levels, games
// without have six; level 1 is the top prize and element 0 of every table is unused.
// The rules live in the user's settings application ("OV" + user name) and are read
// afresh at every check and every opening of a rules dialog.
class PrizeRules {
public:
    static constexpr int SpecialLevels = 10;
    static constexpr int PlainLevels = 6;

    std::array<QString, 11> name;           // PrizeName: empty = the level awards nothing
    std::array<std::array<int, 2>, 11> rule{}; // PrizeRule: (k,0) run, (k,1) 1 = special must match
    std::array<qint64, 11> money{};          // PrizeMoney
    std::array<int, 7> ruleSL{};             // PrizeRuleSL: run of a game without special number
    std::array<qint64, 7> moneySL{};         // PrizeMoneySL
    bool groupSelection = false;             // stored for the dialog only; the check ignores it

    // The instance the program shares between the check and the dialogs, so that a
    // value that does not convert keeps what an earlier read in the same run gave.
    static PrizeRules& shared();

    // The settings application that holds the rules of `userName`.
    static QString settingsApp(const QString& userName);

    // Default name of level k: "特等"/"特等奖" for level 1, else k - 1 and "等"/"等奖".
    static QString defaultName(int level, bool special);
    static int defaultSpecialRun(int level);
    static int defaultSpecialMatch(int level);
    static qint64 defaultSpecialMoney(int level);
    static int defaultPlainRun(int level);
    static qint64 defaultPlainMoney(int level);

    // ReadSpecialPrizeRules / ReadPlainPrizeRules. A stored text that does not
    // convert leaves its element as it was; a missing key reads its default.
    void readSpecial(const QString& userName);
    void readPlain(const QString& userName);
    void readGroupSelection(const QString& userName);

    // Each writer sets the table element and stores one key at once; false when the
    // store could not be written.
    bool setSpecialRun(const QString& userName, int level, int run);
    bool setSpecialMatch(const QString& userName, int level, bool mustMatch);
    bool setSpecialName(const QString& userName, int level, const QString& levelName);
    bool setSpecialMoney(const QString& userName, int level, qint64 amount);
    bool setPlainRun(const QString& userName, int level, int run);
    bool setPlainName(const QString& userName, int level, const QString& levelName);
    bool setPlainMoney(const QString& userName, int level, qint64 amount);
    bool setGroupSelection(const QString& userName, bool on);
};
