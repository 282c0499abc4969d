#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dropfiles/door_state.h"
#include "dropfiles/line_file.h"
#include "platform/platform.h"

namespace dropfiles {

// What a reader or a writer may reach besides the record.
struct DropFileMachine {
  platform::FileSystem& files;
  const platform::Clock& clock;
  const platform::Environment& environment;
};

// How the start-up shows a drop file below its format's minimum size: the path, the path in
// light red, or the path in light red and a wait of up to three seconds for a key.
enum class SmallFileNotice { kPath, kRedPath, kRedPathThenWait };

// How a path is told to name a kind: it ends in the name, or its last 12 characters hold it
// anywhere (the node digit stands in the middle of DORINFOx.DEF).
enum class NameTest { kEnding, kWithinLastTwelve };

// One drop-file kind: how its file is recognised, read and handed back, and how the sysop's
// list of the names the door takes shows it.
struct DropFileKind {
  int number;  // what the reader stores in ds.dropFileKind, and the exit chooses the writer by
  std::string_view name;
  NameTest test;
  std::string_view listedAs;  // in the configuration error's list
  int listedAt;               // its place in that list, from 1
  // Fills the record from the file at ds.dropFilePath; the door's configuration file is there
  // for a kind that names no port or node itself.
  void (*read)(DoorState& ds, const DropFileMachine& machine, const LineTable& configuration);
  // Hands the file back at exit; none for a kind the BBS never reads back.
  void (*write)(DoorState& ds, const DropFileMachine& machine);
  SmallFileNotice smallFile;
  // The file says which line the caller is on (a descriptor or socket the BBS hands over).
  bool namesCallersLine;
  // The file carries the sysop's flag back to the BBS: the status line shows it, and the
  // sysop's keys set it.
  bool carriesSysopFlag;

  bool names(std::string_view path) const;
};

// Every kind, in the order the start-up tests a path against them: the first that names it
// is the drop file's kind.
std::span<const DropFileKind> dropFileKinds();

// The kind a path names, or none.
const DropFileKind* kindNamedBy(std::string_view path);

// The kind a reader stored, or none (0 before any drop file was read).
const DropFileKind* kindNumbered(int number);

// The list of names that follows "Configuration error!": every kind once, in its listed
// place, "or" before the last, wrapped at blanks to lines of at most `width` characters.
std::vector<std::string> listedKindLines(size_t width);

// Whether the kind a reader stored carries the sysop's flag (none before any drop file).
bool carriesSysopFlag(int number);

}  // namespace dropfiles
