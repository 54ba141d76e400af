/*
 * Starts programs with posix_spawnp, stdin read from /dev/null and stdout and stderr sent to
 * files, then polls waitpid until the child ends or a deadline passes. RunProgram writes the
 * output into a fresh temporary directory, reads it back after the end and removes it. Child keeps
 * one pid, discards the output, and kills the program when destroyed. Both share Spawn and Reap.
 */
#include "Process.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qxtest {
namespace {

// The pointers point into program and args, so argv is valid only while they live; program is
// argv[0], and the list ends with the nullptr exec needs.
std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const char* out, const char* err)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Output files are created or truncated, readable by the owner only.
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    std::vector<char*> argv = Argv(program, args);
    if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for pid until the deadline; its exit code, -1 when killed, or nothing yet.
bool Reap(pid_t pid, std::chrono::steady_clock::time_point until, int& exitCode)
{
    for (;;) {
        int status = 0;
        // With WNOHANG, 0 means the child is still running.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // A child ended by a signal reports -1.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        // A waitpid error, such as a pid that was already reaped, counts as ended with -1.
        if (done < 0) {
            exitCode = -1;
            return true;
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
        // Polls every 2 ms until the deadline.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that is missing reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, int timeoutMs)
{
    ProgramRun run;
    // mkdtemp rewrites the Xs in place, so dir holds the real name used below.
    char dir[] = "/tmp/qx-run-XXXXXX";
    if (!::mkdtemp(dir)) {
        run.err = "no folder for the output of " + program;
        return run;
    }
    const std::string out = std::string(dir) + "/out", err = std::string(dir) + "/err";
    const pid_t pid = Spawn(program, args, out.c_str(), err.c_str());
    if (pid < 0) {
        // The later += keeps this message ahead of any stderr text.
        run.err = program + " cannot be started";
    } else if (!Reap(pid, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs), run.exitCode)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        run.exitCode = -1;
    }
    run.out = Slurp(out);
    run.err += Slurp(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    ::rmdir(dir);
    return run;
}

Child::~Child()
{
    Kill();
}

bool Child::Start(const std::string& program, const std::vector<std::string>& args)
{
    m_pid = Spawn(program, args, "/dev/null", "/dev/null");
    return m_pid > 0;
}

void Child::Kill()
{
    // Nothing was started, or the child was already reaped.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    // If the child is not reaped within 5 s, m_pid stays set.
    Wait(5000);
}

bool Child::Wait(int timeoutMs)
{
    if (m_pid <= 0)
        return true;
    int exitCode = -1;
    if (!Reap(m_pid, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs), exitCode))
        return false;
    // Clearing m_pid makes later Kill and Wait calls return at once; the exit code is dropped.
    m_pid = -1;
    return true;
}

}  // namespace qxtest
