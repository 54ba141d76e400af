#pragma once
// Other programs a test runs (ffmpeg, ffprobe, qxconvert), started with posix_spawn.
// QProcess starts its child from a copy of the calling thread that shares that thread's
// memory, and ThreadSanitizer then stops seeing the thread's locks, which turns every
// lock the test's main thread takes afterwards into a reported race.

#include <string>
#include <sys/types.h>
#include <vector>

namespace qxtest {

struct ProgramRun {
    int exitCode = -1;  // -1: it did not start, was killed or ran out of time
    std::string out, err;
};

// Runs program (looked up on the PATH) with args and waits for it, at most timeoutMs.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, int timeoutMs = 300000);

// A program left running while the test goes on; killed if still running at the end.
class Child {
public:
    Child() = default;
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Start(const std::string& program, const std::vector<std::string>& args);
    void Kill();
    // Waits for its end, at most timeoutMs; false while it still runs.
    bool Wait(int timeoutMs);

private:
    pid_t m_pid = -1;
};

}  // namespace qxtest
