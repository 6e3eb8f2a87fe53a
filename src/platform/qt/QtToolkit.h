// The Qt widgets behind the toolkit's controls, for the Qt backend and for
// tests that drive the widgets directly.
#pragma once

#include "Toolkit.h"

class QWidget;

class TNativeControl {
public:
    explicit TNativeControl(QWidget* widget) : widget(widget) {}
    // Freed by its parent widget; the form's own by the form.
    QWidget* const widget;
};

inline QWidget* QtWidget(const TWinControl& control) { return control.Native().widget; }
