#pragma once
#include <QString>

struct Globals;
class Prompts;
class QWidget;

// String table entry of the question asked before a file whose input data length is 0 is written.
inline constexpr int ZeroInputLengthQuestion = 1012;

// Asks for the folder (the save dialog starts in the configuration folder and proposes fileName),
// asks before overwriting and before writing a file with no input data, and writes the GSDML file as
// fileName in that folder: the name typed in the save dialog is not used, only its folder. Errors are
// shown through prompts.
void Save_GSDML_File(QWidget *parent, Globals &globals, Prompts &prompts, const QString &fileName);
