#pragma once
// Several videos in a row: what a folder given as a source holds, and the output each
// source of a list gets in the output folder. Shared by the wizard and qxconvert, so both
// name outputs alike.

#include <set>
#include <string>
#include <vector>

namespace batch {

// Whether a folder is a video disc's (it holds VIDEO_TS, or is one): it is one source,
// converted by its main title.
bool IsDiscFolder(const std::string& folder);

// Whether a file is a video by its extension (.avi, .mp4, .VOB, ...).
bool IsVideoName(const std::string& path);

// The sources a folder adds: the folder itself when it is a disc's, else the videos in
// it and the discs' folders beside them, in the order a person sorts names ("episode 2"
// before "episode 10"). Its subfolders are not looked into further.
std::vector<std::string> SourcesIn(const std::string& folder);

// The output name a source's video gets, without the folder or the extension: the file's
// own name ("episode 3"), a disc title's the disc's name and the title ("FILM title 2",
// the folder's name when the disc has none). Letters a file name cannot hold become '_'.
std::string OutputBase(const std::string& source, const std::string& discName = {}, int title = 0);

// The output file in folder for base: "episode 3.wmv", or with " (2)", " (3)", ... added
// when that file exists or another output of the list took the name, told apart without
// regard to case as a memory card's file system does. The name is added to taken.
std::string OutputIn(const std::string& folder, const std::string& base, std::set<std::string>& taken);

}  // namespace batch
