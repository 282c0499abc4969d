#include "e2e/support/dropfile_fixtures.h"

namespace e2e::drop {

using dropfiles_test::filler;
using dropfiles_test::padded;
using dropfiles_test::place;

namespace {

std::string code(int value) { return std::string(1, static_cast<char>(value)); }

bool local(Call call) { return call == Call::kLocal; }

}  // namespace

std::string nodeFile(const std::string& name) { return std::string(kNodeDir) + "/" + name; }

std::string pcboardSysRecord(Call call, const PcboardCaller& caller) {
  // The bytes no field owns are all different, so a byte the door should leave but does not
  // shows in the comparison.
  std::string r = filler(128, 3);
  place(r, 0, "-1");  // local display on
  place(r, 2, " 0");  // printer off
  place(r, 4, "-1");  // page bell on
  place(r, 6, " 0");  // caller alarm off
  place(r, 8, " ");   // no sysop flag
  place(r, 9, "-1");  // error-corrected connection
  place(r, 11, "Y");  // colour
  place(r, 12, "A");
  place(r, 13, "38400");  // port speed
  place(r, 18, local(call) ? "LOCAL" : "2400 ");
  place(r, 23, le16(kUsersFileRecord));
  place(r, 25, padded(caller.firstName, 15));
  place(r, 40, padded("SECRET", 12));
  place(r, 52, le16(kLogonMinuteOfDay));
  place(r, 54, le16(8));  // minutes used, as at 14:03
  place(r, 56, "13:55");
  place(r, 61, le16(90));    // minutes allowed
  place(r, 63, le16(1500));  // kilobytes allowed
  place(r, 65, "0");         // conference
  place(r, 80, " AB ");
  place(r, 84, padded(caller.fullName, 25));
  place(r, 109, le16(45));  // minutes left
  place(r, 111, code(1));   // node
  place(r, 125, "1");       // port
  return r;
}

std::string usersFile(int records) {
  std::string file;
  for (int number = 1; number <= records; ++number) {
    std::string r = filler(400, 11 + number);
    place(r, 0, padded(number == kUsersFileRecord ? "THE CALLER" : "SOMEONE ELSE", 25));
    if (number == kUsersFileRecord) {
      place(r, 25, padded("SPRINGFIELD, IL", 24));
      place(r, 61, padded("217-555-0101", 13));
      place(r, 74, padded("217-555-0100", 13));
      place(r, 87, "940701");  // last call, yymmdd
      place(r, 98, "N");       // expert mode
      place(r, 99, "Z");       // protocol
      place(r, 101, "940701");
      place(r, 107, code(110));  // security level
      place(r, 108, le16(42));   // calls
      place(r, 110, code(24));   // page length
      place(r, 111, le16(3));    // uploads
      place(r, 113, le16(12));   // downloads
      place(r, 123, padded("LIKES LEMONADE", 30));
      place(r, 185, "991231");  // expiration
    }
    file += r;
  }
  return file;
}

std::string pcboardDat(const std::string& usersFilePath) {
  return dropfiles_test::pcboardDat(usersFilePath);
}

std::string usersSysRecord(const std::string& fullName) {
  std::string r = filler(258, 5);
  place(r, 39, code(0));
  place(r, 40, padded(fullName, 26, '\0'));
  place(r, 66, padded("SPRINGFIELD, IL", 25, '\0'));
  place(r, 91, padded("SECRET", 13, '\0'));
  place(r, 104, padded("217-555-0101", 14));
  place(r, 118, padded("217-555-0100", 14));
  place(r, 134, "13:55 ");
  place(r, 140, code(1));  // expert mode
  place(r, 141, "Z");      // protocol
  place(r, 145, le16(110));
  place(r, 147, le16(42));  // calls
  place(r, 149, code(24));  // page length
  place(r, 150, le16(3));   // uploads
  place(r, 152, le16(12));  // downloads
  place(r, 154, dropfiles_test::le32(123456));
  place(r, 158, padded("LIKES LEMONADE", 31, '\0'));
  place(r, 220, le16(30));  // minutes counter
  place(r, 226, le16(-2));
  place(r, 228, dropfiles_test::le32(-7));
  place(r, 232, dropfiles_test::le32(70000));
  place(r, 236, code(200));
  place(r, 250, dropfiles_test::le32(1234));
  place(r, 254, dropfiles_test::le32(6));  // messages left
  return r;
}

std::vector<std::string> dorInfoLines(Call call) {
  return {
      "TEST BBS",                     // 1 BBS name
      "SYSOP",                        // 2 sysop's first name
      "NAME",                         // 3 sysop's last name
      local(call) ? "COM0" : "COM1",  // 4 port
      "2400 BAUD,N,8,1",              // 5 speed line
      "0",                            // 6
      "MARY",                         // 7 first name
      "MAJOR",                        // 8 last name
      "SPRINGFIELD, IL",              // 9 calling from
      "1",                            // 10 graphics
      "110",                          // 11 security level
      "60",                           // 12 minutes left
      "-1",                           // 13
  };
}

std::vector<std::string> callInfoLines(Call call) {
  return {
      "JOE BLOGGS",                      // 1 name
      "0",                               // 2 speed code: 2400
      "SPRINGFIELD, IL",                 // 3
      "110",                             // 4 security level
      "40",                              // 5 minutes left
      "COLOR",                           // 6
      "SECRET",                          // 7
      "5",                               // 8 user record
      "8",                               // 9 minutes used, as at 14:03
      "K10",                             // 10
      "13:55 07/04/94",                  // 11 logon
      "1,2",                             // 12 conferences
      "3",                               // 13 files today
      "5000",                            // 14
      "100",                             // 15
      "77",                              // 16
      "217-555-0100",                    // 17
      "07/01/94",                        // 18 last call
      "N",                               // 19 expert mode
      "Z",                               // 20 protocol
      "07/01/94",                        // 21 last new-files scan
      "42",                              // 22 calls
      "24",                              // 23 page length
      "K24",                             // 24
      "3",                               // 25 uploads
      "12",                              // 26 downloads
      "K27",                             // 27
      local(call) ? "LOCAL" : "REMOTE",  // 28
      "COM1",                            // 29 port
      "01/01/70",                        // 30 birth date
      "38400",                           // 31 port speed
      "K32",                             // 32
      "V42BIS/MNP",                      // 33 error correction
      "K34",                             // 34
      "1",                               // 35 node
      "K36",                             // 36
  };
}

std::vector<std::string> chainTxtLines(Call call) {
  return {
      "7",                          // 1 user record
      "FREDDY",                     // 2 alias
      "FRED NURK",                  // 3 name
      "",                           // 4
      "31",                         // 5
      "M",                          // 6
      "0",                          // 7
      "07/01/94",                   // 8 last call
      "80",                         // 9
      "24",                         // 10 page length
      "110",                        // 11 security level
      "0",                          // 12
      "0",                          // 13
      "1",                          // 14 ANSI
      "1",                          // 15
      "3600",                       // 16 seconds left
      "C:\\BBS\\GFILES\\",          // 17
      "C:\\BBS\\DATA\\",            // 18
      "SYSOP.LOG",                  // 19
      local(call) ? "KB" : "2400",  // 20 speed
      "1",                          // 21 port
      "TEST BBS",                   // 22 BBS name
      "C:\\BBS\\",                  // 23
      "50100",                      // 24 logon, 13:55
      "480",                        // 25 seconds used
      "10",                         // 26
      "3",                          // 27
      "20",                         // 28
      "12",                         // 29
  };
}

std::string gtUserLine(Call call) {
  // Security, first and last name, a field the door skips, speed, ANSI, last call, two
  // limits in minutes, then the logon time.
  return std::string("A JOAN SAMPLE X ") + (local(call) ? "LOCAL" : "19200,2400") +
         " ANSI 07/01/94 60 45 13:55";
}

std::vector<std::string> sfDoorsLines(Call call) {
  return {
      "9",                         // 1 user record
      "SAM CALLER",                // 2 name
      "SECRET",                    // 3
      "SAM",                       // 4 first name
      local(call) ? "0" : "2400",  // 5 speed
      "1",                         // 6 port
      "50",                        // 7 minutes left
      "88",                        // 8
      "K9",                        // 9
      "TRUE",                      // 10 ANSI
      "110",                       // 11 security level
      "3",                         // 12 uploads
      "12",                        // 13 downloads
      "90",                        // 14 minutes allowed
      "50100",                     // 15 logon, 13:55
      "16",                        // 16
      "K17",                       // 17
      "K18",                       // 18
      "K19",                       // 19
      "K20",                       // 20
      "TRUE",                      // 21 error-correcting
      "K22",                       // 22
      "K23",                       // 23
      "1",                         // 24 node
      "25",                        // 25
      "3",                         // 26 files today
      "5",                         // 27 a counter
      "100",                       // 28
      "10",                        // 29
      "20",                        // 30
      "217-555-0100",              // 31
      "SPRINGFIELD, IL",           // 32
  };
}

std::vector<std::string> userInfoLines(Call call) {
  return {
      "ROBIN QUAIL",                    // 1 name
      local(call) ? "LOCAL" : "38400",  // 2 speed
      "U3",                             // 3
      "Y",                              // 4 ANSI in non-graphics mode
      "N",                              // 5 error-correcting
      "13:58:07",                       // 6 logon
      "U7",                             // 7
      "45",                             // 8 minutes left
      "U9",                             // 9
      "U10",                            // 10
      "U11",                            // 11
      "U12",                            // 12
      "U13",                            // 13
      "U14",                            // 14
      "ROBBIE",                         // 15 alias
      "U16",                            // 16
      "U17",                            // 17
      "U18",                            // 18
      "07/02/94",                       // 19 last new-files scan
  };
}

}  // namespace e2e::drop
