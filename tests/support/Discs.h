#pragma once
// The test discs of tests/support/make-discs.sh, made once per version of the script
// into a cache outside the build tree (the big one is over 1 GiB): every build tree and
// every test process shares them, and the script's lock keeps parallel runs apart.

#include <string>

namespace qxtest {

// The folder holding the discs (two-titles, pieces, big, ...): made when missing. Empty,
// with a test failure naming the cause (a missing package among them), when they cannot
// be made.
std::string Discs();

}  // namespace qxtest
