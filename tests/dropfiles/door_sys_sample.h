/*
 * Supplies one complete 52-line DOOR.SYS as a list of texts without line ends, for tests to join
 * into file bytes or to edit by line number.
 */
#pragma once

// A DOOR.SYS as a BBS writes it, one text per line.

#include <string>
#include <vector>

namespace dropfiles_test {

inline std::vector<std::string> doorSysSample() {
  return {
      "COM2:",            // 1
      "19200",            // 2
      "8",                // 3
      "1",                // 4
      "38400",            // 5
      "Y",                // 6
      "N",                // 7
      "Y",                // 8
      "N",                // 9
      "JOHN DOE",         // 10
      "SPRINGFIELD, IL",  // 11
      "217-555-1212",     // 12
      "217-555-3434",     // 13
      "SECRET",           // 14
      "110",              // 15
      "42",               // 16
      "03/14/88",         // 17
      "3600",             // 18
      "60",               // 19
      "GR",               // 20
      "24",               // 21
      "Y",                // 22
      "1,2,3",            // 23
      "2",                // 24
      "12/31/99",         // 25
      "17",               // 26
      "Z",                // 27
      "5",                // 28
      "9",                // 29
      "100",              // 30
      "5000",             // 31
      "01/02/60",         // 32
      "C:\\BBS\\MAIN",    // 33
      "C:\\BBS\\GEN",     // 34
      "SYSOP NAME",       // 35
      "JD",               // 36
      "02:00",            // 37
      "Y",                // 38
      "Y",                // 39
      "N",                // 40
      "7",                // 41
      "0",                // 42
      "03/13/88",         // 43
      "14:32",            // 44
      "10:00",            // 45
      "20",               // 46
      "3",                // 47
      "120",              // 48
      "340",              // 49
      "A COMMENT",        // 50
      "4",                // 51
      "6",                // 52
  };
}

}  // namespace dropfiles_test
