#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUuid>

#include "app/SingleInstance.h"

TEST(SingleInstance, ASecondStartIsRefusedAndBringsTheFirstForward)
{
    const QString key = QStringLiteral("orvane-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance first(key);
    ASSERT_TRUE(first.claim());
    QSignalSpy raised(&first, &SingleInstance::activationRequested);

    SingleInstance second(key);
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(second.activateRunning());
    EXPECT_TRUE(raised.count() > 0 || raised.wait(3000));
    EXPECT_TRUE(first.claim()); // the first is undisturbed
}

TEST(SingleInstance, TheLockIsFreedWhenTheRunningInstanceEnds)
{
    const QString key = QStringLiteral("orvane-test-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        SingleInstance first(key);
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(key);
    EXPECT_TRUE(next.claim());
}
