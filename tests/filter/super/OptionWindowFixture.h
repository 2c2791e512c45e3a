#pragma once

#include <memory>

#include <QRadioButton>
#include <QTest>

#include "../FilterFixture.h"
#include "filter/FilterWindow.h"

// A building filter window on the fixture's user, for pressing the options of
// its "超级过滤" frame.
class OptionWindowFixture : public FilterFixture {
protected:
    void TearDown() override
    {
        window.reset();
        FilterFixture::TearDown();
    }
    // Opens the window on the picks (and draws) set before.
    void openWindow()
    {
        window = std::make_unique<FilterWindow>(FilterWindowConfig::forInstance(QStringLiteral("GAgan")), env);
        window->load();
    }
    QRadioButton* option(const char* name) { return window->findChild<QRadioButton*>(QString::fromLatin1(name)); }
    void press(const char* name, Qt::MouseButton button)
    {
        QRadioButton* b = option(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mousePress(b, button);
    }
    std::unique_ptr<FilterWindow> window;
};
