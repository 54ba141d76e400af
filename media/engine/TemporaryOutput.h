#pragma once
// The output file while a run writes it: a hidden temporary file beside the output
// (".NAME.NNNNNN.part"), put in place of the output only once it is complete. An
// existing output stays whole until then, and a run that does not finish leaves no file
// behind. While a run may write its temporary file it holds an advisory lock (flock) on
// it, so that a run killed on the way (whose lock the system drops) leaves a file the
// next run for the same output removes, and a running one's file is left alone.

#include "media/Failure.h"

#include <string>
#include <vector>

namespace media {

class TemporaryOutput {
public:
    TemporaryOutput() = default;
    ~TemporaryOutput();  // removes the file of a run that did not finish
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;

    // Checks the output name (given, none of the sources, a file if anything, in a folder
    // that exists), removes the temporary files of that output that no run holds any
    // more, and makes and locks a fresh one; false with the reason.
    bool Make(const std::string& output, const std::vector<std::string>& sources, Failure& failure);

    // The temporary file; empty before Make and after Discard.
    const std::string& Path() const { return m_path; }
    // Renames the finished file over the output and lets the lock go; false with the reason.
    bool Commit(Failure& failure);
    bool Committed() const { return m_committed; }
    // A run that did not finish: the file goes (nothing happens once committed).
    void Discard();

private:
    void ReleaseLock();

    std::string m_output;
    std::string m_path;
    int m_lockFd = -1;  // the temporary file, locked while the run may write it
    bool m_committed = false;
};

}  // namespace media
