#pragma once

#include <QFrame>

#include <array>

class TargetColumn;

// The bordered area of the Knob and expression tabs: three equal columns split by thin lines.
std::array<TargetColumn*, 3> layOutThreeColumns(QWidget* page, bool withRange);
