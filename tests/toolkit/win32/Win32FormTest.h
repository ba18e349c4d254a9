#pragma once
// A test on a small window of its own kinds of controls, shown and active,
// with keys and typing sent through the system's input queue.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "Win32Input.h"
#include "platform/toolkit/win32/WideText.h"

template <class Form>
class Win32FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        application = startApplication();
        form = &application->template createForm<Form>();
        form->peer().show(toolkit::ShowCommand::Normal);
        ASSERT_TRUE(waitUntilActive(windowOf(*form)));
    }

    void key(WORD virtualKey, unsigned modifiers = Held_None) {
        sendKey(virtualKey, modifiers);
        settle();
    }
    void type(std::string_view utf8) {
        sendCharacters(toolkit::win32::widen(utf8));
        settle();
    }

    std::unique_ptr<toolkit::TApplication> application;
    Form* form = nullptr;
};
