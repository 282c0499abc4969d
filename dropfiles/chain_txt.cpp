/*
 * Fills the record from a CHAIN.TXT: the bytes are split into a table indexed by line number, and
 * chosen lines are converted one by one, with seconds turned into minutes for the time left and
 * the time used.
 */
#include "dropfiles/chain_txt.h"

#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "dropfiles/file_access.h"
#include "dropfiles/line_file.h"
#include "text/text_parts.h"

namespace dropfiles {

namespace {

constexpr int kLines = 29;

// This format counts time in seconds; the door counts whole minutes.
int16_t minutesOfSeconds(const std::string& line) {
  // Divides at 32 bits before narrowing, since a long call in seconds exceeds 16 bits: "36000"
  // gives 600, and "119" gives 1.
  return text::toInt16(text::textToInt32(line) / 60);
}

}  // namespace

void parseChainTxt(DoorState& ds, std::string_view bytes) {
  LineTable line = parseLines(bytes, kLines, AtEnd::kStop, ds.dropFilePath, kReadChainTxtLine);
  ds.userRecordNumber = text::textToInt16(line[1]);
  ds.aliasName = line[2];
  ds.userName = line[3];
  ds.lastCallDate = line[8];
  ds.pageLength = text::textToInt16(line[10]);
  ds.securityLevel = text::textToInt32(line[11]);
  // Set on a match only; without one the flag keeps its earlier value.
  if (text::contains(line[14], "1")) ds.ansiColor = -1;
  ds.minutesLeft = minutesOfSeconds(line[16]);
  // line 20: the speed, or a text holding "KB" for a call at the keyboard
  ds.baudLineText = line[20];
  ds.connectSpeedText = text::contains(line[20], "KB") ? "LOCAL" : line[20];
  ds.comPortNumber = text::textToInt16(line[21]);
  ds.dropBbsName = line[22];
  ds.logonSecondOfDay = text::textToInt32(line[24]);
  ds.minutesUsed = minutesOfSeconds(line[25]);
  ds.totalKUploaded = text::textToInt32(line[26]);
  ds.totalUploads = text::textToInt32(line[27]);
  ds.totalKDownloaded = text::textToInt32(line[28]);
  ds.totalDownloads = text::textToInt32(line[29]);
  ds.screenDisplayOn = -1;
  // No line read here gives a node, so the door runs as node 1.
  ds.nodeNumber = 1;
  ds.dropFileKind = kChainTxtKind;
}

void readChainTxt(DoorState& ds, platform::FileSystem& files) {
  parseChainTxt(ds, readWholeFile(files, ds.dropFilePath, kReadChainTxtLine));
}

}  // namespace dropfiles
