#pragma once

#include <QMenu>
#include <QPoint>

#include "ChartFixture.h"
#include "charts/ChartCatalog.h"
#include "charts/ChartWindow.h"

// ChartFixture for chart windows: print popups are counted instead of shown, and
// the catalog's modal runner is reset after each test.
class ChartWindowFixture : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        ChartWindow::setPopupRunner([this](QMenu*, const QPoint&) { ++popups; });
    }
    void TearDown() override
    {
        ChartWindow::setPopupRunner(nullptr);
        ChartCatalog::setModalRunner(nullptr);
        ChartFixture::TearDown();
    }

    int popups = 0;
};
