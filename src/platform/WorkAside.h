#pragma once

#include <functional>

// Runs `work` on a thread of its own while the calling thread serves its events
// (the windows go on painting; input waits until the work is done). Called from
// any other thread than the application's, or before there is an application,
// it runs the work right away. For a slow step that touches no window and
// nothing the calling thread uses meanwhile.
void runAside(const std::function<void()>& work);
