// The target's document-wide layout settings, set from those read off its
// first source (see odf/LayoutSettings.h).
#pragma once

#include "odf/LayoutSettings.h"

#include <com/sun/star/frame/XModel.hpp>

void ApplyLayoutSettings(const css::uno::Reference<css::frame::XModel>& target, const TLayoutSettings& settings);
