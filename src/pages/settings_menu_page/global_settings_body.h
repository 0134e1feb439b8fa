#pragma once

#include "pages/settings_menu_page/global_settings_rows.h"

#include <QScrollArea>

#include <memory>
#include <optional>

class GlobalDataStruct;
class RvBorderTextWidget;
class RvGlobalSettingWindow;

// The Global Settings page: the sections of rows of the row table over the window's global
// record, in a list that scrolls. Every change goes to the pedal at once as one setting; the
// page changes nothing in the record and shows the pedal's value when the main window sends
// the record back. Updates happen in place, with no send.
class RvGlobalSettingsBody : public QScrollArea {
    Q_OBJECT
public:
    explicit RvGlobalSettingsBody(RvGlobalSettingWindow& window, QWidget* parent = nullptr);
    ~RvGlobalSettingsBody() override;

    // Shows the window's record now (the page also does so by itself on each new record).
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Row;
    const GlobalDataStruct& record() const;
    void scheduleRefresh();
    void send(const GlobalSettingRow& setting, int control);

    RvGlobalSettingWindow& window_;
    std::vector<std::unique_ptr<Row>> rows_;
    std::vector<std::pair<RvBorderTextWidget*, const char*>> sections_;
    // The clock-out mask as last sent, until the pedal's answer replaces the record: a second
    // clock-out switch flipped before that answer keeps the first one's bit.
    std::optional<int> clockOutSent_;
    bool refreshPending_ = false;
};
