/*
 * Builds the binary records and the PCBOARD.DAT text that the PCBoard tests read, damage and
 * compare. Each sample starts as a filler pattern of the record's full size, and place() then
 * overwrites the known fields at fixed offsets without changing the length. Tests derive variants
 * from a sample with withEdits(), both for the input and for the bytes they expect back.
 */
#pragma once

// Byte-built PCBOARD.SYS, users-file and USERS.SYS records for the tests, with every byte the
// door must not touch given a distinct value so that a changed byte shows.

#include <cstdint>
#include <string>
#include <vector>

namespace dropfiles_test {

// The step of 7 shares no factor with 256, so no value repeats within 256 bytes. With seed 3 the
// record starts 3, 10, 17.
inline std::string filler(size_t size, int seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed) & 0xff);
  return bytes;
}

// The text must end inside the record: one that runs past the end would lengthen it, and an offset
// beyond the end throws.
inline void place(std::string& record, size_t offset, const std::string& text) {
  record.replace(offset, text.size(), text);
}

// Low byte first: 1500 is 0x05DC and becomes DC 05. Negative values go in as two's complement, so
// -2 becomes FE FF, and 65535 gives the same bytes as -1.
inline std::string le16(int value) {
  uint16_t v = static_cast<uint16_t>(value);
  return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}

// Low byte first as in le16: 70000 is 0x00011170 and becomes 70 11 01 00.
inline std::string le32(int64_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  return out;
}

// The text must not be longer than the width, since the unsigned difference would wrap round to a
// huge count.
inline std::string padded(const std::string& text, size_t width, char pad = ' ') {
  return text + std::string(width - text.size(), pad);
}

// A byte edit of a record: bytes at an offset.
struct ByteEdit {
  size_t offset;
  std::string bytes;
};

// Works on its own copy and applies the edits in order, so a later edit wins where two overlap.
inline std::string withEdits(std::string record, const std::vector<ByteEdit>& edits) {
  for (const auto& e : edits) place(record, e.offset, e.bytes);
  return record;
}

inline std::string samplePcboardSys() {
  std::string r = filler(128, 3);
  // Four switches of two characters each, "-1" or " 0", with no separator between them.
  place(r, 0, "-1 0-1 0");  // display on, printer off, page bell on, caller alarm off
  place(r, 8, "N");
  place(r, 9, "-1");
  place(r, 11, "Y");
  place(r, 12, "Q");
  place(r, 13, "38400");
  place(r, 18, "2400 ");
  place(r, 23, le16(3));
  place(r, 25, padded("JOHN", 15));
  place(r, 40, padded("SECRET", 12));
  // Minute 600 of the day is the same moment as the text 10:00 at offset 56.
  place(r, 52, le16(600));
  place(r, 54, le16(20));
  place(r, 56, "10:00");
  place(r, 61, le16(60));
  place(r, 63, le16(1500));
  place(r, 65, "3");
  place(r, 80, "AB  ");
  place(r, 84, padded("JOHN DOE", 25));
  place(r, 109, le16(45));
  place(r, 111, std::string(1, '\x02'));
  place(r, 125, "1");
  return r;
}

inline std::string sampleUsersFileRecord() {
  std::string r = filler(400, 11);
  place(r, 25, padded("SPRINGFIELD, IL", 24));
  place(r, 61, padded("217-555-3434", 13));
  place(r, 74, padded("217-555-1212", 13));
  place(r, 87, "930315");
  place(r, 98, "N");
  place(r, 99, "Z");
  place(r, 101, "930301");
  place(r, 107, std::string(1, '\x6e'));  // level 110
  place(r, 108, le16(42));
  place(r, 110, std::string(1, '\x18'));  // 24 lines
  place(r, 111, le16(5));
  place(r, 113, le16(9));
  place(r, 123, padded("A COMMENT", 30));
  place(r, 185, "991231");
  return r;
}

// 119 lines, line 29 naming the users file.
inline std::string pcboardDat(const std::string& usersFile, int lines = 119) {
  std::string out;
  for (int i = 1; i <= lines; ++i)
    out += (i == 29 ? usersFile : "  line " + std::to_string(i)) + "\r\n";
  return out;
}

inline std::string sampleUsersSys() {
  std::string r = filler(258, 5);
  // Names and the comment are filled up with NULs in this record, while the phone numbers are
  // filled up with blanks.
  place(r, 40, padded("JOHN DOE", 26, '\0'));
  place(r, 66, padded("SPRINGFIELD", 25, '\0'));
  place(r, 91, padded("SECRET", 13, '\0'));
  place(r, 104, padded("217-555-3434", 14));
  place(r, 118, padded("217-555-1212", 14));
  place(r, 140, std::string(1, '\x01'));
  place(r, 141, "Z");
  place(r, 145, le16(110));
  place(r, 147, le16(42));
  place(r, 149, std::string(1, '\x18'));
  place(r, 150, le16(5));
  place(r, 152, le16(9));
  place(r, 154, le32(123456));
  place(r, 158, padded("A COMMENT", 31, '\0'));
  place(r, 220, le16(30));
  place(r, 226, le16(-2));
  place(r, 228, le32(-7));
  place(r, 232, le32(70000));
  place(r, 236, std::string(1, '\xc8'));
  place(r, 250, le32(1234));
  place(r, 254, le32(6));
  return r;
}

}  // namespace dropfiles_test
