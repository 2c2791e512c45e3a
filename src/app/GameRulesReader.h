#pragma once

#include <QString>

#include "history/GameRules.h"

// Reads the game rules from the user's settings ("OV" followed by the user name).
// A value that is not a whole number, or lies outside what the program can
// handle, reads as its default.
GameRules readGameRules(const QString& userName);
