#pragma once

#include <functional>
#include <optional>

#include <QByteArray>

// Runs work that parses untrusted files with a library we cannot vouch for in a
// child process of its own, under memory and time limits. A crash, a limit
// reached or output that is not whole reads as "no answer", and this process
// goes on untouched.
namespace Isolated {

struct Limits {
    qint64 memoryBytes = 1024LL * 1024 * 1024; // address space of the child
    int seconds = 30;                          // wall-clock time, and the child's processor time
    qint64 outputBytes = 256LL * 1024 * 1024;  // the most the child may hand back
};

// What the child hands back when it ended normally within the limits. `work`
// runs in the child only: it must not touch the parent's windows or databases.
std::optional<QByteArray> run(const std::function<QByteArray()>& work, const Limits& limits = {});

// Makes the next children misbehave, for tests of the parent's side.
enum class Fault { None, Crash, Hang, Garbage, Exhaust };
void setFaultForTests(Fault fault);

} // namespace Isolated
