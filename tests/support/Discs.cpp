/*
 * Returns the folder of test discs made by make-discs.sh, working it out once per process. The
 * folder name carries part of the SHA-256 of the script, so an edited script gets a fresh folder
 * under the cache root, which comes from the environment. When any expected disc folder is
 * missing, the script is run into it. A failure is kept and reported to every caller, which then
 * gets an empty path.
 */
#include "Discs.h"

#include "Process.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

namespace qxtest {
namespace {

// What make-discs.sh always makes; vcd needs vcdimager and may be left out.
const char* const kDiscs[] = {"two-titles", "subtitles", "pieces",        "big",       "surround", "iso",
                              "vob-only",   "pieces-vob-only", "bad-ifo", "missing-piece", "scrambled", "no-title"};

std::string Env(const char* name)
{
    // getenv returns null for an unset variable; it is mapped to an empty string, so unset and
    // empty are treated alike.
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string CacheRoot()
{
    // QX_FIXTURE_CACHE is used as given, without the quorlantix-tests suffix.
    if (const std::string set = Env("QX_FIXTURE_CACHE"); !set.empty())
        return set;
    std::string cache = Env("XDG_CACHE_HOME");
    if (cache.empty())
        cache = (Env("HOME").empty() ? std::string("/tmp") : Env("HOME")) + "/.cache";
    return cache + "/quorlantix-tests";
}

bool Complete(const QString& folder)
{
    // Only checks that each listed disc folder exists, not its contents; vcd is not listed, so its
    // absence never forces a rebuild.
    for (const char* disc : kDiscs)
        if (!QFileInfo(folder + "/" + disc).isDir())
            return false;
    return true;
}

// The script names the tool it lacks; the test names the package to install.
std::string Advice(const std::string& err)
{
    static const std::map<std::string, std::string> kPackages = {
        {"dvdauthor", "dvdauthor"}, {"spumux", "dvdauthor"}, {"genisoimage", "genisoimage"},
        {"ffmpeg", "ffmpeg"},       {"ffprobe", "ffmpeg"},   {"python3", "python3"},
        {"flock", "util-linux"}};
    // Returns the advice for the first tool, in the map's alphabetical key order, that the error
    // names as missing; otherwise it returns an empty string.
    for (const auto& [tool, package] : kPackages)
        if (err.find("make-discs: " + tool + " is missing") != std::string::npos)
            return "\nInstall the Debian package " + package + " (scripts/setup.sh does) for the disc tests.";
    return {};
}

}  // namespace

std::string Discs()
{
    // Both results are static, so every later call sees what the first call found.
    static std::once_flag once;
    static std::string folder, problem;
    std::call_once(once, [] {
        const std::string script = QX_SOURCE_DIR "/tests/support/make-discs.sh";
        const QByteArray bytes = QByteArray::fromStdString(ReadFile(script));
        // An empty read is treated as an unreadable script.
        if (bytes.isEmpty()) {
            problem = "cannot read " + script;
            return;
        }
        // Keeps the first 12 hex digits of the digest; an older script's folder is left in place.
        const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(12);
        const QString dir = QString::fromStdString(CacheRoot()) + "/discs-" + QString::fromLatin1(key);
        if (!Complete(dir)) {
            // Several test processes may get here at once: the script's lock lets one make
            // the discs and the others find them made.
            QDir().mkpath(dir);
            const ProgramRun run = RunProgram("bash", {script, dir.toStdString()}, 600000);
            // Complete is checked again because the script may exit 0 yet leave a disc out.
            if (run.exitCode != 0 || !Complete(dir)) {
                problem = "make-discs.sh " + dir.toStdString() + " failed (exit " + std::to_string(run.exitCode) +
                          "):\n" + run.err + Advice(run.err);
                return;
            }
        }
        folder = dir.toStdString();
    });
    // The problem is kept, so every test that asks for the discs after a failure records its own
    // failure.
    if (!problem.empty())
        ADD_FAILURE() << "the test discs cannot be made: " << problem;
    return folder;
}

}  // namespace qxtest
