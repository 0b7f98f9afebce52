// What a search tab looks for and where: the name typed, the folders to look in and the
// options, plus the small rules a search applies to each file and to its progress.
//
// Threads: a TSearchData belongs to its tab; the free functions may be called from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace data {

class TSearchData {
 public:
  // What GetPath shows while no folder is chosen.
  static constexpr const char* kNoPath = "Select Search Path!";

  std::string SD_NAME;                // the text file names are to contain
  std::vector<std::string> SD_PATHS;  // the folders to search, in order
  bool SD_SUBFOLDERS = true;          // look below each folder too
  bool SD_REMOVABLE = true;           // removable drives are searched too
  bool SD_HIDDEN = true;              // hidden files and folders are searched too

  // Adds Path to the folders to search, after emptying them when Clear is set. The drives view
  // ("QDrive:\") stands for every fixed drive: their roots (with the trailing "/") are added in
  // the order the volume service lists them.
  void AddPath(const std::string& path, bool clear);
  // The first folder to search, or kNoPath when there is none.
  std::string GetPath() const;
  // Empties the folders to search; the name and the options stay.
  void Clear();
};

// True when the folded Search Name occurs anywhere in the folded File Name (case counts for
// nothing, for any letter); an empty Search Name matches nothing.
bool FileMatches(std::string_view fileName, std::string_view searchName);

// How far a search is, in whole percent: Index of Max, rounded down, within 0..100.
int GetPercent(int index, int max);

// Where a new search looks first: the user's home folder ($HOME, else the password database's
// entry for this user, else "/").
std::string DefaultSearchPath();

}  // namespace data
