#include "pages/main_window/algorithm_model_edit/algorithm_knob_panel.h"

#include "common/common/rv_progress_color.h"
#include "common/l10n/rv_translator.h"
#include "widgets/common/shared_text_size.h"
#include "widgets/knob_controls/rv_knob_control.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QColor firstIrColour() {
    const auto colours = getProgressColor(QStringLiteral("IR"));
    return colours.empty() ? QColor(0xFFCCCCCCu) : QColor::fromRgba(colours.front());
}

}  // namespace

RvAlgorithmKnobPanel::RvAlgorithmKnobPanel(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("algorithmKnobPanel"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The editor's background shows through the viewport and the body (which the scroll area
    // sets to fill its own); no style sheet does it, as one here would be matched against
    // every control of the panel as it is styled.
    viewport()->setAutoFillBackground(false);

    // The body goes into the viewport before its controls are made in it: moving a built
    // tree applies its style sheets anew.
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("algorithmKnobBody"));
    setWidget(body_);
    body_->setAutoFillBackground(false);
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(0, 0, 10, 10);
    column_->setSpacing(10);

    irRow_ = new QWidget(body_);
    auto* irLayout = new QHBoxLayout(irRow_);
    irLayout->setContentsMargins(0, 0, 0, 0);
    importIr_ = new QPushButton(irRow_);
    importIr_->setObjectName(QStringLiteral("importIrButton"));
    importIr_->setFixedSize(160, 32);
    importIr_->setCursor(Qt::PointingHandCursor);
    importIr_->setStyleSheet(QStringLiteral("QPushButton { background: #2B2C2E; border: none; "
                                            "border-radius: 6px; color: %1; font-size: %2px; }"
                                            "QPushButton:hover { background: #36373A; }")
                                 .arg(firstIrColour().name(QColor::HexRgb))
                                 .arg(SharedTextSize::of(14)));
    connect(importIr_, &QPushButton::clicked, this, &RvAlgorithmKnobPanel::importIrRequested);
    irLayout->addWidget(importIr_);
    irLayout->addStretch(1);
    column_->addWidget(irRow_);

    description_ = new QLabel(body_);
    description_->setObjectName(QStringLiteral("algorithmDescription"));
    description_->setWordWrap(true);
    description_->setStyleSheet(
        QStringLiteral("color: #CCCCCC; font-size: %1px;").arg(SharedTextSize::of(14)));
    column_->addWidget(description_);
    column_->addStretch(1);

    retranslate();
    present({});
}

void RvAlgorithmKnobPanel::retranslate() {
    importIr_->setText(rvTr(QStringLiteral("Import IR")));
}

void RvAlgorithmKnobPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QScrollArea::changeEvent(event);
}

void RvAlgorithmKnobPanel::present(const Shown& shown) {
    irRow_->setVisible(shown.moduleId == irModule);

    QString text;
    if (shown.model && shown.listIndex >= 0)
        text = shown.chinese ? shown.model->descriptionCN : shown.model->descriptionEN;
    description_->setText(text);
    description_->setVisible(!text.isEmpty());

    if (shown.model != controlsModel_) {
        rebuildControls(shown);
        return;
    }
    for (RvKnobControl* control : controls_) control->refresh(shown.slotId, shown.fxid);
}

void RvAlgorithmKnobPanel::rebuildControls(const Shown& shown) {
    for (RvKnobControl* control : controls_) {
        column_->removeWidget(control);
        control->hide();
        // Later: the update may run inside a handler of the old control.
        control->deleteLater();
    }
    controls_.clear();
    controlsModel_ = shown.model;
    ++generation_;
    if (!shown.model) return;
    // After the IR row and the description, before the closing stretch.
    int at = column_->indexOf(description_) + 1;
    for (const RvKnobModelPtr& knob : shown.model->knobs) {
        RvKnobControl* control = getKnobWidget(knob, shown.slotId, shown.fxid, body_);
        if (!control) continue;
        control->setObjectName(QStringLiteral("knobControl_%1").arg(knob->position));
        column_->insertWidget(at++, control);
        controls_.push_back(control);
    }
}
