#pragma once
#include <QString>

struct Globals;
class Prompts;
class QWidget;

// Asks for the folder (the save dialog starts in the configuration folder and proposes fileName),
// asks before overwriting, and writes the GSDML file as fileName in that folder: the name typed in the
// save dialog is not used, only its folder. Errors are shown through prompts.
void Save_GSDML_File(QWidget *parent, Globals &globals, Prompts &prompts, const QString &fileName);
