#pragma once

// The string-table entries of the site commissioning (940 to 999).
namespace SiteTexts {

inline constexpr int CommissionSiteButton = 940;
inline constexpr int WindowTitle = 941;
inline constexpr int ColumnConfiguration = 942;
inline constexpr int ColumnMac = 943;
inline constexpr int ColumnNameNow = 944;
inline constexpr int ColumnAddressNow = 945;
inline constexpr int ColumnToSend = 946;
inline constexpr int ColumnState = 947;
inline constexpr int LoadMap = 948;
inline constexpr int Commission = 949;
inline constexpr int Stop = 950;
inline constexpr int OpenRecord = 951;
inline constexpr int Close = 952;
inline constexpr int SendName = 953;
inline constexpr int SendAddress = 954;
inline constexpr int SendBoth = 955;
inline constexpr int SendNothing = 956;
inline constexpr int NoDevice = 957;
inline constexpr int Verified = 958;
inline constexpr int AlreadyRight = 959;
inline constexpr int Refused = 960;     // %1 the device's answer
inline constexpr int NoAnswer = 961;
inline constexpr int NotVerified = 962; // %1 what the device holds now
inline constexpr int Stopped = 963;
inline constexpr int Waiting = 964;
// Problems of a site
inline constexpr int NoSettings = 965;        // %1 configuration
inline constexpr int NameRefused = 966;       // %1 configuration, %2 name, %3 the rule
inline constexpr int AddressRefused = 967;    // %1 configuration, %2 the rule
inline constexpr int DuplicateName = 968;     // %1, %2 configurations, %3 name
inline constexpr int DuplicateAddress = 969;  // %1, %2 configurations, %3 address
inline constexpr int MapUnknownConfiguration = 970; // %1 line, %2 configuration
inline constexpr int MapUnknownMac = 971;     // %1 line, %2 MAC
inline constexpr int MapMacTwice = 972;       // %1 line, %2 MAC, %3 the other line
inline constexpr int MapBadLine = 973;        // %1 line, %2 the line
inline constexpr int NameOnLink = 974;        // %1 configuration, %2 MAC, %3 name, %4 the other device
inline constexpr int AddressOnLink = 975;     // %1 configuration, %2 MAC, %3 address, %4 the other device
inline constexpr int NotGateway = 976;        // %1 configuration, %2 MAC, %3 vendor, %4 device
inline constexpr int NameOnSeveral = 977;     // %1 configuration, %2 name, %3 the devices
inline constexpr int MapConfigurationTwice = 978; // %1 line, %2 configuration, %3 the other line
inline constexpr int UnknownOnly = 979;       // %1 the name given
inline constexpr int MapUnreadable = 980;     // %1 file, %2 reason
inline constexpr int Totals = 981;            // %1 verified, %2 already right, %3 failed, %4 without a device, %5 all
inline constexpr int RecordFailed = 982;      // %1 reason
inline constexpr int ConfigurationUnreadable = 983; // %1 configuration, %2 reason
inline constexpr int Question = 984;          // %1 devices to set, %2 interface
inline constexpr int RecordTitle = 985;
inline constexpr int Searching = 986;
inline constexpr int HasProblems = 987;
inline constexpr int MapHeader = 988;         // %1 file
inline constexpr int Problems = 989;
inline constexpr int ColumnType = 990;
inline constexpr int ColumnNameBefore = 991;
inline constexpr int ColumnAddressBefore = 992;
inline constexpr int ColumnNameAfter = 993;
inline constexpr int ColumnAddressAfter = 994;
inline constexpr int ColumnResult = 995;
inline constexpr int ColumnAnswer = 996;
inline constexpr int ColumnTime = 997;
inline constexpr int ProgramVersion = 998;    // %1 version, %2 started, %3 finished
inline constexpr int SearchAgain = 999;

}
