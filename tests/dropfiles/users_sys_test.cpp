/*
 * Checks USERS.SYS, a binary record that is read into a DoorState and later patched in place. The
 * writer is given the bytes as read and replaces certain fields at fixed offsets, so expected
 * results are the input with byte edits laid over it. The first tests work on bytes in memory. The
 * fixture then adds PCBOARD.SYS, PCBOARD.DAT and the users file, to show which source gives which
 * field, which files may be absent, and that a refused write changes nothing on disk.
 */
#include "dropfiles/users_sys.h"

#include <gtest/gtest.h>

#include <functional>

#include "../support/fake_platform.h"
#include "dropfiles/drop_files.h"
#include "dropfiles/error_lines.h"
#include "dropfiles/pcboard_sys.h"
#include "errors/kit_error.h"
#include "pcboard_fixture.h"
#include "scratch_dir.h"

namespace {

using dropfiles::DoorState;
using namespace dropfiles_test;

// The writer's time stamp comes from here as "14:03 ", with a blank filling the sixth byte.
const platform::WallTime kNow{1994, 7, 4, 14, 3, 22, 0};

// What the writer always changes in the sample: the marker byte and the time stamp.
const std::vector<ByteEdit> kAlwaysWritten = {{39, "\x01"}, {134, "14:03 "}};

// Run in the order of its members: `in` edits the sample, `check` looks at the parsed state,
// `door` changes it, and `out` lists the bytes expected to differ from the edited input, besides
// kAlwaysWritten.
struct UsersSysCase {
  const char* name;
  std::vector<ByteEdit> in;
  std::function<void(const DoorState&)> check;
  std::function<void(DoorState&)> door;  // what the door changed before exit
  std::vector<ByteEdit> out;
};

// An empty `out` also says that a field is not rewritten: the name padded with NUL reads as JANE,
// yet its NUL bytes go back untouched. Numbers wider than their field keep the low 16 bits, so a
// level of 70000 is stored as 70000 - 65536 = 4464. The minutes counter does the same, and 32767
// plus 1 becomes -32768.
const UsersSysCase kUsersSysCases[] = {
    {"the sample as it is", {}, [](const DoorState&) {}, [](DoorState&) {}, {}},
    {"names padded with NUL read without them",
     {{40, padded("JANE", 26, '\0')}},
     [](const DoorState& ds) { EXPECT_EQ(ds.userName, "JANE"); },
     [](DoorState&) {},
     {}},
    {"NUL inside a name becomes a blank",
     {{40, padded(std::string("A\0B", 3), 26, '\0')}},
     [](const DoorState& ds) { EXPECT_EQ(ds.userName, "A B"); },
     [](DoorState&) {},
     {}},
    {"expert mode is Y for code 1 only",
     {{140, "\x02"}},
     [](const DoorState& ds) { EXPECT_EQ(ds.expertModeText, "N"); },
     [](DoorState&) {},
     {}},
    {"the long at 250 keeps its low 16 bits and goes back sign-extended",
     {{250, le32(0x00012345)}},
     [](const DoorState& ds) { EXPECT_EQ(ds.usersSysLong250, 0x2345); },
     [](DoorState&) {},
     {{250, le32(0x2345)}}},
    {"messages left of 65535 is -1, written back as a long -1",
     {{254, le32(0xffff)}},
     [](const DoorState& ds) { EXPECT_EQ(ds.messagesLeft, -1); },
     [](DoorState&) {},
     {{254, le32(-1)}}},
    {"a level raised beyond 16 bits is written as its low 16 bits",
     {},
     [](const DoorState& ds) { EXPECT_EQ(ds.securityLevel, 110); },
     [](DoorState& ds) { ds.securityLevel = 70000; },
     {{145, le16(70000 - 65536)}}},
    {"time the sysop took is added to the minutes counter",
     {},
     [](const DoorState& ds) { EXPECT_EQ(ds.timeUsedToday, 30); },
     [](DoorState& ds) { ds.timeAdjustMinutes = 5; },
     {{220, le16(35)}}},
    {"the minutes counter wraps at 16 bits",
     {{220, le16(32767)}},
     [](const DoorState&) {},
     [](DoorState& ds) { ds.timeAdjustMinutes = 1; },
     {{220, le16(-32768)}}},
    {"statistics go back as the door left them",
     {},
     [](const DoorState& ds) {
       EXPECT_EQ(ds.totalUploads, 5);
       EXPECT_EQ(ds.pageLength, 24);
     },
     [](DoorState& ds) {
       ds.totalUploads = 6;
       // The stored count has 16 bits, so this goes back as 4464 and not as an error.
       ds.totalDownloads = 70000;
       // The largest page length that fits its single byte; 256 is refused in a test below.
       ds.pageLength = 255;
       // An empty protocol is written as a blank, since the field always takes up its one byte.
       ds.defaultProtocolText = "";
     },
     {{150, le16(6)}, {152, le16(70000 - 65536)}, {149, "\xff"}, {141, " "}}},
};

TEST(UsersSys, sampleFillsItsFields) {
  DoorState ds;
  dropfiles::parseUsersSys(ds, sampleUsersSys(), "USERS.SYS");
  EXPECT_EQ(ds.userName, "JOHN DOE");
  EXPECT_EQ(ds.callingFrom, "SPRINGFIELD");
  EXPECT_EQ(ds.userPassword, "SECRET");
  EXPECT_EQ(ds.dataPhone, "217-555-3434");
  EXPECT_EQ(ds.homePhone, "217-555-1212");
  EXPECT_EQ(ds.expertModeText, "Y");
  EXPECT_EQ(ds.defaultProtocolText, "Z");
  EXPECT_EQ(ds.securityLevel, 110);
  EXPECT_EQ(ds.timesOn, 42);
  EXPECT_EQ(ds.pageLength, 24);
  EXPECT_EQ(ds.totalUploads, 5);
  EXPECT_EQ(ds.totalDownloads, 9);
  EXPECT_EQ(ds.usersSysLong154, 123456);
  EXPECT_EQ(ds.userComment, "A COMMENT");
  EXPECT_EQ(ds.timeUsedToday, 30);
  // Words and longs are signed, while the byte at 236 reads as 200 and so is not.
  EXPECT_EQ(ds.usersSysWord226, -2);
  EXPECT_EQ(ds.usersSysLong228, -7);
  EXPECT_EQ(ds.usersSysLong232, 70000);
  EXPECT_EQ(ds.usersSysByte236, 200);
  EXPECT_EQ(ds.usersSysLong250, 1234);
  EXPECT_EQ(ds.messagesLeft, 6);
}

TEST(UsersSys, roundTripReplacesOnlyTheWrittenBackFields) {
  for (const auto& c : kUsersSysCases) {
    SCOPED_TRACE(c.name);
    // The extra text after the record must come back unchanged, which shows that the writer keeps
    // bytes beyond the part it knows.
    std::string in = withEdits(sampleUsersSys(), c.in) + "more";
    DoorState ds;
    dropfiles::parseUsersSys(ds, in, "USERS.SYS");
    c.check(ds);
    c.door(ds);
    EXPECT_EQ(dropfiles::updatedUsersSys(ds, in, kNow, "USERS.SYS"),
              withEdits(withEdits(in, kAlwaysWritten), c.out));
  }
}

// Unlike the 16-bit fields, which wrap, a page length that does not fit its byte raises an error.
// Both sides of the range are tried, 256 and -1.
TEST(UsersSys, aPageLengthOrCodeOutsideOneByteIsRefused) {
  DoorState ds;
  dropfiles::parseUsersSys(ds, sampleUsersSys(), "USERS.SYS");
  for (int16_t bad : {256, -1}) {
    // Each bad value goes into a copy, so the rest of the state is a good one and the page length
    // alone can cause the refusal.
    DoorState d = ds;
    d.pageLength = bad;
    try {
      dropfiles::updatedUsersSys(d, sampleUsersSys(), kNow, "USERS.SYS");
      ADD_FAILURE();
    } catch (const errors::KitError& e) {
      EXPECT_EQ(e.errorNumber(), errors::kIllegalFunctionCall);
      EXPECT_EQ(e.errorLine(), dropfiles::kWriteUsersSysLine);
    }
  }
}

TEST(UsersSys, lessThanOneRecordIsARunTimeError) {
  // No bytes at all, a part of the record, and nearly the whole of it: all end in the same error,
  // with no partial result accepted.
  for (size_t size : {0, 40, 257}) {
    DoorState ds;
    try {
      dropfiles::parseUsersSys(ds, sampleUsersSys().substr(0, size), "USERS.SYS");
      ADD_FAILURE() << size;
    } catch (const errors::KitError& e) {
      EXPECT_EQ(e.errorNumber(), errors::kInputPastEnd);
      EXPECT_EQ(e.errorLine(), dropfiles::kReadUsersSysLine);
      // The record holds the caller's password, and an error text may be shown or logged, so it
      // must not quote the input.
      EXPECT_EQ(std::string(e.what()).find("SECRET"), std::string::npos);
    }
  }
}

// Lays out a small BBS: the door files in pcb and the users file in the current directory, where
// the name USERS in PCBOARD.DAT leads.
class UsersSysFile : public ScratchDir {
 protected:
  void SetUp() override {
    // Has to run first, because it makes the scratch directory current and the relative paths
    // below depend on that.
    ScratchDir::SetUp();
    std::filesystem::create_directory("pcb");
    put("pcb/users.sys", sampleUsersSys());
    put("pcb/PCBOARD.SYS", samplePcboardSys());
    put("pcb/pcboard.dat", pcboardDat("USERS"));
    // The caller's record sits behind 800 bytes of filler, so a reader that took the start of the
    // file would get the wrong data.
    put("users", filler(800, 1) + sampleUsersFileRecord());
    ds.dropFilePath = "PCB\\USERS.SYS";
  }
  testing_support::FakeEnvironment env;
  testing_support::FakeClock clock;
  DoorState ds;
};

TEST_F(UsersSysFile, readsFourFilesAndWritesBothDropFilesBack) {
  dropfiles::readUsersSys(ds, files, env);
  EXPECT_EQ(ds.dropFileKind, 2);
  EXPECT_EQ(ds.userName, "JOHN DOE");
  EXPECT_EQ(ds.firstName, "JOHN");
  EXPECT_EQ(ds.userPassword, "SECRET");
  EXPECT_EQ(ds.connectSpeedText, "2400");
  EXPECT_EQ(ds.lastCallDate, "03-15-93");
  EXPECT_EQ(ds.lastNewScanDate, "930301");
  EXPECT_EQ(ds.expirationDateText, "991231");
  EXPECT_EQ(ds.callingFrom, "SPRINGFIELD");  // from USERS.SYS, not the users file
  ds.timeLeftMinutes = 40;
  // A changed value that must not reach the file; without it, bytes written back by mistake would
  // equal those read and go unseen.
  ds.pcboardSysText80 = "ZZZZ";
  dropfiles::writeUsersSys(ds, files, clock);
  // Bytes 80-83 stay as read for this kind, and the minutes used are those read (none).
  EXPECT_EQ(contents("pcb/PCBOARD.SYS"),
            withEdits(samplePcboardSys(), {{54, le16(0)}, {109, le16(40)}}));
  EXPECT_EQ(contents("pcb/users.sys"), withEdits(sampleUsersSys(), kAlwaysWritten));
}

// The two failures differ in type: a file of 5 bytes raises TooSmallFile with a fixed text, an
// absent one raises KitError with the error line of the USERS.SYS reader.
TEST_F(UsersSysFile, missingPcboardSysBesideItOrATooSmallOneEndsTheDoor) {
  put("pcb/PCBOARD.SYS", "short");
  try {
    dropfiles::readUsersSys(ds, files, env);
    ADD_FAILURE();
  } catch (const dropfiles::TooSmallFile& e) {
    EXPECT_STREQ(e.what(), "Error reading PCBOARD.SYS");
  }
  std::filesystem::remove("pcb/PCBOARD.SYS");
  try {
    dropfiles::readUsersSys(ds, files, env);
    ADD_FAILURE();
  } catch (const errors::KitError& e) {
    EXPECT_EQ(e.errorNumber(), errors::kFileNotFound);
    EXPECT_EQ(e.errorLine(), dropfiles::kReadUsersSysLine);
  }
}

TEST_F(UsersSysFile, aRefusedFieldAtExitLeavesBothFilesAsTheBbsWroteThem) {
  dropfiles::readUsersSys(ds, files, env);
  // 300 does not fit the page length byte. PCBOARD.SYS must also be unchanged afterwards, so the
  // USERS.SYS bytes have to be built before either file is written.
  ds.pageLength = 300;
  EXPECT_THROW(dropfiles::writeUsersSys(ds, files, clock), errors::KitError);
  EXPECT_EQ(contents("pcb/PCBOARD.SYS"), samplePcboardSys());
  EXPECT_EQ(contents("pcb/users.sys"), sampleUsersSys());
}

// Some BBSes write only the two door files: the caller comes from them alone, and only they
// are written back.
TEST_F(UsersSysFile, withoutPcboardDatOrTheUsersFileTheTwoDoorFilesAreEnough) {
  // All four files are put back on each pass, as the pass before has removed one and rewritten the
  // door files. A new DoorState likewise keeps dates from an earlier read out of the checks.
  for (const char* missing : {"pcb/pcboard.dat", "users"}) {
    SCOPED_TRACE(missing);
    put("pcb/users.sys", sampleUsersSys());
    put("pcb/PCBOARD.SYS", samplePcboardSys());
    put("pcb/pcboard.dat", pcboardDat("USERS"));
    put("users", filler(800, 1) + sampleUsersFileRecord());
    std::filesystem::remove(missing);
    DoorState read;
    read.dropFilePath = ds.dropFilePath;
    dropfiles::readUsersSys(read, files, env);
    EXPECT_EQ(read.dropFileKind, 2);
    EXPECT_EQ(read.userName, "JOHN DOE");
    EXPECT_EQ(read.connectSpeedText, "2400");
    // This date and the next come from the users file, so they stay empty when it cannot be found
    // or is missing.
    EXPECT_EQ(read.lastCallDate, "");
    EXPECT_EQ(read.lastNewScanDate, "");
    read.timeLeftMinutes = 40;
    dropfiles::writeUsersSys(read, files, clock);
    EXPECT_EQ(contents("pcb/PCBOARD.SYS"),
              withEdits(samplePcboardSys(), {{54, le16(0)}, {109, le16(40)}}));
    EXPECT_EQ(contents("pcb/users.sys"), withEdits(sampleUsersSys(), kAlwaysWritten));
  }
}

// A PCBOARD.DAT still lies beside USERS.SYS, but a path set in PCBDAT is not replaced by it. So an
// absent file is tolerated when nothing names it, and is an error when the environment does.
TEST_F(UsersSysFile, aPcbdatNamingNoFileIsStillFileNotFound) {
  env.values["PCBDAT"] = "PCB\\ELSEWHERE.DAT";
  try {
    dropfiles::readUsersSys(ds, files, env);
    ADD_FAILURE();
  } catch (const errors::KitError& e) {
    EXPECT_EQ(e.errorNumber(), errors::kFileNotFound);
    EXPECT_EQ(e.errorLine(), dropfiles::kFindPcboardDatLine);
  }
}

}  // namespace
