#include "ui/window.h"

#include "ui/object.h"

Window::~Window() = default;
void Window::Tick() {}
void Window::OnScrolled() {}
void Window::OnScreenResized() {}
