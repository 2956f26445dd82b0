#pragma once
#include <QString>

struct Globals;
class Prompts;
class QWidget;

// String table entries of the questions asked before a file whose input data length is 0, or past
// what the device may declare (%1 the length, %2 the limit), is written.
inline constexpr int ZeroInputLengthQuestion = 1012;
inline constexpr int InputLengthPastLimitQuestion = 1013;

// Asks for the folder (the save dialog starts in the configuration folder and proposes fileName),
// asks before overwriting and before writing a file whose input data engineering tools refuse (none,
// or more than the device may declare), and writes the GSDML file as
// fileName in that folder: the name typed in the save dialog is not used, only its folder. Errors are
// shown through prompts.
void Save_GSDML_File(QWidget *parent, Globals &globals, Prompts &prompts, const QString &fileName);
