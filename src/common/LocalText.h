#pragma once
// The texts the user reads, in the user's language once the windows have installed their
// translator; the logic on its own (and its tests) keeps the source texts. lupdate reads
// localText calls as it reads QCoreApplication::translate (see translations/).

#include <initializer_list>
#include <string>

namespace quorvel {

using TextTranslator = std::string (*)(const char* context, const char* source);

// Set once at start-up, before any text is asked for; nullptr gives the source texts back.
void setTextTranslator(TextTranslator translator);

// source as the installed translator gives it, in context.
std::string localText(const char* context, const char* source);

// Replaces %1 … %9 in one pass, so a placeholder inside an argument stays as it is.
std::string formatNumbered(const std::string& pattern, std::initializer_list<std::string> args);

}  // namespace quorvel

// Marks a text for lupdate where it is kept as it stands and translated later by the
// windows, with QCoreApplication::translate and the same context.
#define QUORVEL_TEXT_NOOP(context, source) source
