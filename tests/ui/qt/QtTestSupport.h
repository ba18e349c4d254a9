#pragma once
// What the Qt backend's tests share: an application on the offscreen
// platform (unless the environment asks for another), and the widgets
// behind components.

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>

#include "platform/toolkit/TApplication.h"
#include "ui/BackendSupport.h"

// Lets the window handle everything that is waiting for it.
void settle();

// A menu item as the menu shows it: its text, and after a tab its key where
// the menu shows one.
std::string shownText(const QAction& item);

QWidget* widgetOf(const toolkit::TForm& form);
QWidget* widgetOf(const toolkit::TForm& form, std::string_view control);
