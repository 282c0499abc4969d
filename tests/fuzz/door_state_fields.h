/*
 * Expands one list of member names into code that handles a whole DoorState: differingFields
 * returns the names of fields that do not match, and fillUntouched puts a marker value in each
 * listed field. The two work as a pair. A caller fills a record, runs a reader on it and compares
 * it with a second filled record; the names that come back are the fields the reader changed. A
 * compile-time probe of the struct guards the expected number of members.
 */
#pragma once

// Every field of the door state, for comparing two records field by field and for telling
// which fields a reader wrote. The count is checked when this is compiled, so a field added
// to the record without being added here stops the build instead of going unchecked.

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "dropfiles/door_state.h"

// X is a macro of one argument, applied to each entry in turn, so one list serves both comparing
// and filling. Entries are used as members of DoorState, so a wrong name does not compile. Their
// order is the order of the names from differingFields.
#define SPRIZZLE_DOOR_STATE_FIELDS(X) \
  X(userName)                         \
  X(firstName)                        \
  X(lastName)                         \
  X(aliasName)                        \
  X(userPassword)                     \
  X(callingFrom)                      \
  X(homePhone)                        \
  X(dataPhone)                        \
  X(birthDateText)                    \
  X(userComment)                      \
  X(userRecordNumber)                 \
  X(securityLevel)                    \
  X(expertModeText)                   \
  X(defaultProtocolText)              \
  X(expirationDateText)               \
  X(conferencesText)                  \
  X(conferenceExitedText)             \
  X(lastNewScanDate)                  \
  X(lastCallDate)                     \
  X(lastCallTimeText)                 \
  X(localMode)                        \
  X(connectSpeedText)                 \
  X(dteRateText)                      \
  X(baudText)                         \
  X(baudLineText)                     \
  X(comPortText)                      \
  X(comPortNumber)                    \
  X(irqNumber)                        \
  X(dataBits)                         \
  X(nodeNumber)                       \
  X(errorCorrecting)                  \
  X(errorCorrectionText)              \
  X(commType)                         \
  X(commHandle)                       \
  X(minutesLeft)                      \
  X(secondsLeftText)                  \
  X(timeAllowed)                      \
  X(timeCredits)                      \
  X(timeUsedToday)                    \
  X(logonTimeText)                    \
  X(logonMinuteOfDay)                 \
  X(logonSecondOfDay)                 \
  X(eventTimeText)                    \
  X(doorStartMinuteOfDay)             \
  X(nowMinuteOfDay)                   \
  X(minutesInDoor)                    \
  X(minutesUsed)                      \
  X(timeAdjustMinutes)                \
  X(timeLeftMinutes)                  \
  X(keyboardTimeoutSeconds)           \
  X(lastKeySecondOfDay)               \
  X(timesOn)                          \
  X(totalUploads)                     \
  X(totalDownloads)                   \
  X(totalKUploaded)                   \
  X(totalKDownloaded)                 \
  X(dailyDownloadK)                   \
  X(dailyDownloadMaxK)                \
  X(filesToday)                       \
  X(maxDailyFiles)                    \
  X(bytesAllowed)                     \
  X(doorsOpened)                      \
  X(messagesLeft)                     \
  X(screenDisplayOn)                  \
  X(printerOn)                        \
  X(pageBellOn)                       \
  X(callerAlarmOn)                    \
  X(ansiColor)                        \
  X(ansiTerminal)                     \
  X(graphicsModeText)                 \
  X(ansiInNgText)                     \
  X(pageLength)                       \
  X(defaultColor)                     \
  X(sysopFlagText)                    \
  X(recordLockingText)                \
  X(dropFilePath)                     \
  X(savedDropFilePath)                \
  X(dropFileKind)                     \
  X(bbsName)                          \
  X(dropBbsName)                      \
  X(sysopName)                        \
  X(sysopFirstName)                   \
  X(sysopLastName)                    \
  X(mainDirPath)                      \
  X(genDirPath)                       \
  X(usersFilePath)                    \
  X(callInfoLine10)                   \
  X(callInfoLogonText)                \
  X(callInfoDateText)                 \
  X(callInfoLine24)                   \
  X(callInfoLine27)                   \
  X(callInfoLocalText)                \
  X(callInfoLine32)                   \
  X(callInfoLine34)                   \
  X(callInfoLine36)                   \
  X(callInfoLine16)                   \
  X(sfDoorsLine9)                     \
  X(sfDoorsAnsiText)                  \
  X(sfDoorsLine17)                    \
  X(sfDoorsLine18)                    \
  X(sfDoorsLine19)                    \
  X(sfDoorsLine20)                    \
  X(sfDoorsLine22)                    \
  X(sfDoorsLine23)                    \
  X(sfDoorsLine8)                     \
  X(sfDoorsLine16)                    \
  X(sfDoorsLine25)                    \
  X(dorInfoLine13)                    \
  X(pcboardSysByte12)                 \
  X(pcboardSysText80)                 \
  X(usersSysLong154)                  \
  X(usersSysLong228)                  \
  X(usersSysLong232)                  \
  X(usersSysWord226)                  \
  X(usersSysByte236)                  \
  X(usersSysLong250)                  \
  X(programName)                      \
  X(programVersion)                   \
  X(programFileBase)                  \
  X(bulletinFile)                     \
  X(crlf)                             \
  X(lastKeyCode)                      \
  X(inputText)                        \
  X(suppressInputNewLine)             \
  X(chatActive)                       \
  X(statusHelpShown)                  \
  X(cursorRow)                        \
  X(cursorColumn)                     \
  X(literalText)                      \
  X(commandTail)                      \
  X(sysopKeysAllowed)

namespace fuzz {

// One for each entry above. The assertion sets this number against the struct and not against the
// list, so a new member means a new entry and a higher number together.
inline constexpr size_t kDoorStateFields = 131;

namespace detail {
// Stands in for an initialiser of whatever type a member has. The conversion needs no body,
// because it is named only inside a requires expression, which is checked and never run.
struct AnyValue {
  template <typename T>
  operator T() const;
};
// True when T{...} compiles with one AnyValue for each index. The index is cast to void and
// dropped; it only makes the pack expand to the right length. Too many initialisers give false
// instead of a build error, because T is a template parameter.
template <typename T, size_t... I>
constexpr bool initialisableFrom(std::index_sequence<I...>) {
  return requires { T{(static_cast<void>(I), AnyValue{})...}; };
}
// Tries one more initialiser at each step and returns the last number that worked. For a struct of
// two ints, N = 0 tries one and N = 1 tries two, both fine; N = 2 tries three, which fails, so the
// result is 2. T has to be an aggregate, and an array member would count once per element.
template <typename T, size_t N = 0>
constexpr size_t aggregateFieldCount() {
  if constexpr (initialisableFrom<T>(std::make_index_sequence<N + 1>{}))
    return aggregateFieldCount<T, N + 1>();
  else
    return N;
}
}  // namespace detail

static_assert(detail::aggregateFieldCount<dropfiles::DoorState>() == kDoorStateFields,
              "DoorState gained or lost a field: update SPRIZZLE_DOOR_STATE_FIELDS");

// The names of the fields in which the two records differ.
inline std::vector<std::string> differingFields(const dropfiles::DoorState& a,
                                                const dropfiles::DoorState& b) {
  std::vector<std::string> names;
// #f turns the member name into text, the same spelling callers use in their lists of allowed or
// excepted fields.
#define SPRIZZLE_COMPARE_FIELD(f) \
  if (!(a.f == b.f)) names.push_back(#f);
  SPRIZZLE_DOOR_STATE_FIELDS(SPRIZZLE_COMPARE_FIELD)
#undef SPRIZZLE_COMPARE_FIELD
  return names;
}

// A value no reader would write, in every field, so that a field a reader wrote stands out.
// The text survives being written as a line and read back (no blanks at its ends, no line end).
inline constexpr const char* kUntouchedText = "<untouched>";
// Fits a signed 16-bit field unchanged. A narrower one keeps the low bits, so an 8-bit field would
// hold 90 (23130 - 90 * 256).
inline constexpr int kUntouchedNumber = 23130;

inline void setUntouched(std::string& text) { text = kUntouchedText; }
// Takes the integer fields, while text goes to the overload above. A member of another kind, such
// as a double or an enum, matches neither and stops the build.
template <typename T>
requires std::is_integral_v<T>
void setUntouched(T& number) { number = static_cast<T>(kUntouchedNumber); }

// Overwrites dropFilePath too, so a caller that needs a path there sets it after this call and
// before the reader runs.
inline void fillUntouched(dropfiles::DoorState& ds) {
#define SPRIZZLE_FILL_FIELD(f) setUntouched(ds.f);
  SPRIZZLE_DOOR_STATE_FIELDS(SPRIZZLE_FILL_FIELD)
#undef SPRIZZLE_FILL_FIELD
}

}  // namespace fuzz
