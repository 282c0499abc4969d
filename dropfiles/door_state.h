#pragma once

#include <cstdint>
#include <string>

namespace dropfiles {

// The one record shared by the door kit and the game for the life of the process.
// Flags from or for the drop files and the colour flags hold -1 for yes; the kit's own
// switches hold 1 for yes. Every field starts at zero or empty.
struct DoorState {
  // Caller identity
  std::string userName;
  std::string firstName;
  std::string lastName;
  std::string aliasName;
  std::string userPassword;
  std::string callingFrom;
  std::string homePhone;
  std::string dataPhone;
  std::string birthDateText;
  std::string userComment;
  int16_t userRecordNumber = 0;
  int32_t securityLevel = 0;
  std::string expertModeText;
  std::string defaultProtocolText;
  std::string expirationDateText;
  std::string conferencesText;
  std::string conferenceExitedText;
  std::string lastNewScanDate;
  std::string lastCallDate;
  std::string lastCallTimeText;

  // Line and port
  int16_t localMode = 0;
  std::string connectSpeedText;
  std::string dteRateText;
  std::string baudText;
  std::string baudLineText;
  std::string comPortText;
  int16_t comPortNumber = 0;
  int16_t irqNumber = 0;
  int16_t dataBits = 0;
  int16_t nodeNumber = 0;
  int16_t errorCorrecting = 0;
  std::string errorCorrectionText;
  // DOOR32.SYS: 0 local, 1 serial, 2 telnet, and the descriptor the caller is on (-1: none,
  // the door's standard I/O).
  int16_t commType = 0;
  int32_t commHandle = 0;

  // Time
  int16_t minutesLeft = 0;
  std::string secondsLeftText;
  int16_t timeAllowed = 0;
  int16_t timeCredits = 0;
  int16_t timeUsedToday = 0;
  std::string logonTimeText;
  int16_t logonMinuteOfDay = 0;
  int32_t logonSecondOfDay = 0;
  std::string eventTimeText;
  int16_t doorStartMinuteOfDay = 0;
  int16_t nowMinuteOfDay = 0;
  int16_t minutesInDoor = 0;
  int16_t minutesUsed = 0;
  int16_t timeAdjustMinutes = 0;
  int16_t timeLeftMinutes = 0;
  int16_t keyboardTimeoutSeconds = 0;
  int32_t lastKeySecondOfDay = 0;

  // Statistics
  int16_t timesOn = 0;
  int32_t totalUploads = 0;
  int32_t totalDownloads = 0;
  int32_t totalKUploaded = 0;
  int32_t totalKDownloaded = 0;
  int32_t dailyDownloadK = 0;
  int32_t dailyDownloadMaxK = 0;
  int32_t filesToday = 0;
  int16_t maxDailyFiles = 0;
  int32_t bytesAllowed = 0;
  int16_t doorsOpened = 0;
  int16_t messagesLeft = 0;

  // Sysop switches and terminal
  int16_t screenDisplayOn = 0;
  int16_t printerOn = 0;
  int16_t pageBellOn = 0;
  int16_t callerAlarmOn = 0;
  int16_t ansiColor = 0;
  int16_t ansiTerminal = 0;
  std::string graphicsModeText;
  std::string ansiInNgText;
  int16_t pageLength = 0;
  int16_t defaultColor = 0;
  std::string sysopFlagText;
  std::string recordLockingText;

  // Paths and system
  std::string dropFilePath;
  std::string savedDropFilePath;
  int16_t dropFileKind = 0;
  std::string bbsName;
  std::string dropBbsName;
  std::string sysopName;
  std::string sysopFirstName;
  std::string sysopLastName;
  std::string mainDirPath;
  std::string genDirPath;
  std::string usersFilePath;

  // Kept only so that the matching writer can put them back unchanged.
  std::string callInfoLine10;
  std::string callInfoLogonText;
  std::string callInfoDateText;
  std::string callInfoLine24;
  std::string callInfoLine27;
  std::string callInfoLocalText;
  std::string callInfoLine32;
  std::string callInfoLine34;
  std::string callInfoLine36;
  int32_t callInfoLine16 = 0;
  std::string sfDoorsLine9;
  std::string sfDoorsAnsiText;
  std::string sfDoorsLine17;
  std::string sfDoorsLine18;
  std::string sfDoorsLine19;
  std::string sfDoorsLine20;
  std::string sfDoorsLine22;
  std::string sfDoorsLine23;
  int32_t sfDoorsLine8 = 0;
  int32_t sfDoorsLine16 = 0;
  int32_t sfDoorsLine25 = 0;
  std::string dorInfoLine13;
  std::string pcboardSysByte12;
  std::string pcboardSysText80;
  int32_t usersSysLong154 = 0;
  int32_t usersSysLong228 = 0;
  int32_t usersSysLong232 = 0;
  int16_t usersSysWord226 = 0;
  int16_t usersSysByte236 = 0;
  int16_t usersSysLong250 = 0;

  // Set by the game before start-up
  std::string programName;
  std::string programVersion;
  std::string programFileBase;
  std::string bulletinFile;

  // Input, output and chat
  std::string crlf;
  int32_t lastKeyCode = 0;  // 0..65535: low byte the character, high byte a scan code
  std::string inputText;
  int16_t suppressInputNewLine = 0;
  int16_t chatActive = 0;
  int16_t statusHelpShown = 0;
  int16_t cursorRow = 0;
  int16_t cursorColumn = 0;
  int16_t literalText = 0;

  // The kit's own bookkeeping on this platform.
  std::string commandTail;       // as DOS would deliver it: upper case, leading blanks removed
  int16_t sysopKeysAllowed = 0;  // 1 only when the local keyboard is known to be the sysop's
};

// The word LOCAL, in any case, as a blank-separated word of the command tail: whoever started
// the door is at this keyboard, with no caller and no drop file. Letters inside a path
// (/usr/local/...) never count, or a BBS's caller would get the sysop's keys.
bool startedLocal(const DoorState& ds);

}  // namespace dropfiles
