#pragma once

class QWidget;

// The pieces of the main layout, each made in its page's folder. A piece whose page does not
// exist yet is an empty widget, so the layout around it keeps its sizes.
QWidget* createRvAppBar(QWidget* parent);             // app_bar: logo, drum strip, top menu
QWidget* createPresetListWidget(QWidget* parent);     // preset_list
QWidget* createPresetSettingWidget(QWidget* parent);  // preset_settings: the bar
QWidget* createEffectChainWidget(QWidget* parent);    // effect_chain
QWidget* createAlgorithmModelEdit(QWidget* parent);   // algorithm_model_edit

// An empty stand-in piece with the given object name.
QWidget* emptyLayoutPiece(QWidget* parent, const char* objectName);
