/*
 * Builds the firmware page: a box for choosing a .bin file and starting the update, and a box with
 * a picture and recovery steps. Browse shows a loading dialog and asks selectFirmware for a path.
 * The answer either fills the path field or warns and clears it. Update sends the stored path to
 * the main window, but only when one has been chosen. The path lives in firmwarePath_ and is
 * mirrored into the elided field by setFirmwarePath, which is the only place both are set
 * together. Texts are set by retranslate, at construction and on each language change.
 */
#include "pages/settings_menu_page/firmware_update_body.h"

#include "common/files/rv_firmware_file.h"
#include "common/l10n/rv_translator.h"
#include "multi_window/rv_global_setting_window.h"
#include "multi_window/rv_multi_window_manager.h"
#include "multi_window/settings_bodies.h"
#include "widgets/common/asset_pixmap.h"
#include "widgets/common/dialog_helper.h"
#include "widgets/common/loading_dialog.h"
#include "widgets/global_widgets/rv_border_text_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// This English text is also the translation key passed to rvTr, so editing it changes which
// translation is found.
const QString kRecovery = QStringLiteral(
    "1. Turn the power off while keeping USB connection and power jack connected.\n2. Hold the "
    "footswitch \"BANK -\" and \"BANK +\" along with the MENU knob; and turn the power on.\n3. "
    "Launch software and click \"Update\" button.Browse and choose your firmware file.Wait till "
    "it is finished, restart your device, and DONE!");
// The warning shown both for an empty path on Update and for a browse that yields no usable file.
const QString kCheckPath =
    QStringLiteral("Please check the file path you want to update and try again. ");

// The plate the path field and the buttons stand on.
const QString kPlateStyle = QStringLiteral(
    "QPushButton { background: #444547; border: none; border-radius: 2px; color: #CCCCCC; }"
    "QPushButton:pressed { background: #55575A; }");

// A label with the given pixel size in the page's grey text colour.
QLabel* textLabel(QWidget* parent, int pixelSize) {
    auto* label = new QLabel(parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: #CCCCCC;"));
    return label;
}

}  // namespace

// The chosen path on one line, cut at its end with an ellipsis when it does not fit.
class RvElidedPathLabel : public QWidget {
public:
    // Fixed at 30 px high, as tall as the buttons beside it, and stretching across the row's
    // width.
    explicit RvElidedPathLabel(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("fwPathField"));
        setFixedHeight(30);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont f = font();
        f.setPixelSize(14);
        setFont(f);
        // Sets the property and tooltip from the start, both empty.
        setText(QString());
    }
    void setText(const QString& text) {
        text_ = text;
        // The painted text may be cut short, so the full path is kept in the property and the
        // tooltip.
        setProperty("shownText", text_);
        setToolTip(text_);
        update();
    }

protected:
    // Paints the grey plate, then the text elided to the width less 10 px on each side. A 300 px
    // field leaves 280 px for the path.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF444547u));
        p.drawRoundedRect(QRectF(rect()), 2, 2);
        const QRect area = rect().adjusted(10, 0, -10, 0);
        p.setPen(QColor(0xFFCCCCCCu));
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text_, Qt::ElideRight, area.width()));
    }

private:
    QString text_;
};

RvFWUpdateBody::RvFWUpdateBody(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("firmwareUpdateBody"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);

    // Built without a parent and handed to updateBox_ below.
    auto* choose = new QWidget;
    auto* chooseColumn = new QVBoxLayout(choose);
    chooseColumn->setContentsMargins(0, 0, 0, 0);
    chooseColumn->setSpacing(0);
    hint_ = textLabel(choose, 14);
    hint_->setObjectName(QStringLiteral("fwHint"));
    hint_->setFixedHeight(30);
    chooseColumn->addWidget(hint_);
    auto* pathRow = new QHBoxLayout;
    pathRow->setSpacing(10);
    pathField_ = new RvElidedPathLabel(choose);
    browseButton_ = new QPushButton(choose);
    browseButton_->setObjectName(QStringLiteral("fwBrowseButton"));
    browseButton_->setFixedSize(30, 30);
    browseButton_->setStyleSheet(kPlateStyle);
    browseButton_->setCursor(Qt::PointingHandCursor);
    const QPixmap browse =
        assetPixmap(QStringLiteral("assets/image/settings/settings_icon_brow.png"));
    // Without the icon file, the button shows an ellipsis character instead.
    if (browse.isNull()) {
        browseButton_->setText(QStringLiteral("…"));
    } else {
        browseButton_->setIcon(QIcon(browse));
        browseButton_->setIconSize(QSize(22, 22));  // 4 px of the plate around it
    }
    pathRow->addWidget(pathField_, 1);
    pathRow->addWidget(browseButton_);
    chooseColumn->addLayout(pathRow);
    chooseColumn->addSpacing(10);
    updateButton_ = new QPushButton(choose);
    updateButton_->setObjectName(QStringLiteral("fwUpdateButton"));
    updateButton_->setFixedSize(80, 30);
    updateButton_->setStyleSheet(kPlateStyle);
    updateButton_->setCursor(Qt::PointingHandCursor);
    chooseColumn->addWidget(updateButton_, 0, Qt::AlignRight);
    updateBox_ = new RvBorderTextWidget(QString(), choose, this);
    updateBox_->setObjectName(QStringLiteral("fwUpdateBox"));
    updateBox_->setInset(20, 12);

    auto* recovery = new QWidget;
    auto* recoveryRow = new QHBoxLayout(recovery);
    recoveryRow->setContentsMargins(0, 0, 0, 0);
    recoveryRow->setSpacing(10);
    auto* picture = new QLabel(recovery);
    picture->setObjectName(QStringLiteral("fwRecoveryPicture"));
    const QPixmap image =
        assetPixmap(QStringLiteral("assets/image/settings/settings_img_firmware.png"));
    // Without the picture, the label stays empty and unsized, and the text takes the row.
    if (!image.isNull()) {
        QPixmap shown = image.scaledToWidth(220, Qt::SmoothTransformation);
        picture->setPixmap(shown);
        picture->setFixedSize(shown.size());
    }
    recoveryText_ = textLabel(recovery, 14);
    recoveryText_->setObjectName(QStringLiteral("fwRecoveryText"));
    // The recovery steps wrap within the width left beside the 220 px picture.
    recoveryText_->setWordWrap(true);
    recoveryText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    recoveryRow->addWidget(picture, 0, Qt::AlignTop);
    recoveryRow->addWidget(recoveryText_, 1, Qt::AlignTop);
    recoveryBox_ = new RvBorderTextWidget(QString(), recovery, this);
    recoveryBox_->setObjectName(QStringLiteral("fwRecoveryBox"));
    recoveryBox_->setInset(8, 8);

    column->addWidget(updateBox_);
    column->addWidget(recoveryBox_);
    column->addStretch(1);

    connect(browseButton_, &QPushButton::clicked, this, &RvFWUpdateBody::browse);
    // RvFWUpdateBody::update hides QWidget::update, so inside this class update() starts a
    // firmware update rather than a repaint.
    connect(updateButton_, &QPushButton::clicked, this, &RvFWUpdateBody::update);
    retranslate();
}

void RvFWUpdateBody::browse() {
    QWidget* context = window();
    // The loading dialog stays up until the selection callback dismisses it.
    DialogHelper::showLoading(context);
    // The callback may run after the page has closed; the QPointer turns null then, and the
    // callback does nothing.
    QPointer<RvFWUpdateBody> self(this);
    selectFirmware([self](std::optional<QString> path) {
        if (!self) return;
        DialogHelper::dismiss(self->window());
        // An empty path counts as no choice, the same as a missing optional.
        if (path && !path->isEmpty()) {
            self->setFirmwarePath(*path);
            return;
        }
        // Cancelled, or not a firmware file of this pedal: the earlier choice is dropped too.
        self->warnAboutPath();
        self->setFirmwarePath(QString());
    });
}

void RvFWUpdateBody::update() {
    // With no path chosen, only the warning appears and nothing is sent.
    if (firmwarePath_.isEmpty()) {
        warnAboutPath();
        return;
    }
    // The main window checks the file again, switches the pedal to its update mode and sends
    // the file when the pedal answers; this window closes with the disconnection that follows.
    RvMultiWindowManager::notificationMainWindow(QStringLiteral("fw_update"), firmwarePath_);
}

void RvFWUpdateBody::setFirmwarePath(const QString& path) {
    firmwarePath_ = path;
    pathField_->setText(path);
}

void RvFWUpdateBody::warnAboutPath() {
    // The warning's callback does nothing; it is shown over this page's window.
    DialogHelper::showWarningDialog(
        kCheckPath, [] {}, QStringLiteral("Firmware Update"),
        WarningDialogOptions().withContext(window()));
}

void RvFWUpdateBody::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void RvFWUpdateBody::retranslate() {
    updateBox_->setTitle(rvTr(QStringLiteral("Update")));
    // The key ends in a full-width question mark, and the lookup needs it exactly as written.
    recoveryBox_->setTitle(rvTr(QStringLiteral("Cannot update the firmware？")));
    hint_->setText(rvTr(QStringLiteral("Please select the firmware file (.bin).")));
    updateButton_->setText(rvTr(QStringLiteral("Update")));
    recoveryText_->setText(rvTr(kRecovery));
}

// The body is parented to the settings window, which owns it from then on.
QWidget* createFirmwareUpdateBody(RvGlobalSettingWindow& window) {
    return new RvFWUpdateBody(&window);
}
