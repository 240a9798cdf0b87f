// The widgets a template was built into, in template order, found by control
// id. The dialog owns the widgets; this only points at them.
#pragma once

#include "ui/DialogTemplates.h"

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

namespace korvel {

class DialogControls {
public:
    struct Entry {
        const DialogControl* control;
        QPointer<QWidget> widget;
    };

    void Add(const DialogControl& control, QWidget* widget);

    // Null for an id the dialog does not have.
    QWidget* Find(int id) const;

    // Labels and buttons; other controls and unknown ids are left alone.
    void SetText(int id, const std::string& text);
    std::string Text(int id) const;

    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace korvel
