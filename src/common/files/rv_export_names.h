#pragma once

#include <QString>

#include <optional>

// Replaces the twelve characters that file systems or shells treat specially (* " / : ? \ < > |
// $ ( )) by "%" and their two-digit upper-case hexadecimal code; everything else, "%" included,
// stays as it is.
QString strPathToUrlPath(const QString& text);

// The label of an exported preset: two-digit bank, "-", letter A to D, a blank and the escaped
// name, e.g. "02-B Lead" for preset number 5 named Lead.
QString presetFileLabel(int presetNumber, const QString& presetName);

// The file to write for a label in the chosen folder: "<folder>/<label>.prst", or, when that
// exists, "<folder>/<label> <n>.prst" with the first free n from 1. None when the label would
// name something other than a file directly inside the folder.
std::optional<QString> getSaveFileWithSavePath(const QString& folder, const QString& label);
