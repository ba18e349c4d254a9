#pragma once
// What the Qt backend's tests share: an application on the offscreen
// platform, and the widgets behind components.

#include <QApplication>
#include <QWidget>

#include <memory>
#include <string_view>

#include "platform/toolkit/TApplication.h"

// A new application object; the platform is offscreen unless the
// environment asks for another one.
std::unique_ptr<toolkit::TApplication> startApplication();

// Lets the window handle everything that is waiting for it.
void settle();

QWidget* widgetOf(const toolkit::TForm& form);
QWidget* widgetOf(const toolkit::TForm& form, std::string_view control);
