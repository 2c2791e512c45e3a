#pragma once

#include <functional>

// Shows the busy cursor for as long as it lives.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // Runs `work` aside (runAside()) while the busy cursor shows: the windows
    // go on painting (a closed question does not stay on the screen) and input
    // waits until the work is done. For a slow step that touches no window and
    // nothing the window's thread uses meanwhile (a password hash).
    static void runAside(const std::function<void()>& work);
};
