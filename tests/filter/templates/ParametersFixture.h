#pragma once

#include <set>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "../FilterFixture.h"
#include "filter/FilterWindow.h"
#include "filter/panels/FilterParameterControls.h"
#include "filter/templates/FilterParameters.h"

// Filter windows over a fresh user, with helpers to fill and compare the boxes and
// ticks of a named setting.
class ParametersFixture : public FilterFixture {
protected:
    using Column = FilterParameters::Column;
    using Set = FilterParameters::Set;

    std::unique_ptr<FilterWindow> openWindow(const char* name = "GAgan")
    {
        picks = {{{1, 2}, {3}, {4, 5}}};
        auto w = std::make_unique<FilterWindow>(FilterWindowConfig::forInstance(QString::fromLatin1(name)), env);
        w->load();
        return w;
    }

    template <class T> static T* control(QWidget& w, const QString& name)
    {
        T* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    static QString text(QWidget& w, const QString& name) { return control<QLineEdit>(w, name)->text(); }
    static bool ticked(QWidget& w, const QString& name) { return control<QAbstractButton>(w, name)->isChecked(); }
    static bool listFrameShown(QWidget& w) { return !control<QWidget>(w, "Frame10")->isHidden(); }

    // Every box of the record's columns holds its own text, every tick a pattern.
    static void fillDistinct(QWidget& w, const QString& tag)
    {
        int k = 0;
        for (const Column& c : FilterParameters::savedColumns()) {
            if (c.set == Set::ParityTick)
                control<QCheckBox>(w, c.control)->setChecked((k++ + tag.size()) % 2 == 0);
            else if (c.set != Set::Mode)
                control<QLineEdit>(w, c.control)->setText(tag + c.name);
        }
    }
    // After `into` took a record read from `from` in that mode: the boxes and ticks of
    // the mode hold what `from` held, the others what fillDistinct gave `into`.
    static void expectRestored(QWidget& into, QWidget& from, bool listMode, const QString& intoTag)
    {
        for (const Column& c : FilterParameters::savedColumns()) {
            SCOPED_TRACE(c.name.toStdString());
            const bool restored = FilterParameters::writtenInMode(c, listMode);
            if (c.set == Set::ParityTick) {
                EXPECT_EQ(ticked(into, c.control), restored ? ticked(from, c.control) : !ticked(from, c.control));
            } else if (c.set != Set::Mode) {
                EXPECT_EQ(text(into, c.control), restored ? text(from, c.control) : intoTag + c.name);
            }
        }
    }
    static void setListMode(QWidget& w, bool on)
    {
        control<QRadioButton>(w, on ? "Option36" : "Option22")->setChecked(true);
    }
};

