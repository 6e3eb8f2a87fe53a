// Text, locale and error basics shared by every layer. Texts are UTF-8;
// lengths and positions count Unicode characters, never bytes.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

using String = std::string;

// Base of every error the platform raises; the message names the cause.
class Exception : public std::runtime_error {
public:
    explicit Exception(const String& message) : std::runtime_error(message) {}
    String Message() const { return what(); }
};

// A failed operating-system call; the message carries the system's reason.
class EOSError : public Exception {
public:
    EOSError(const String& operation, int error);
    int ErrorCode() const { return code; }

private:
    int code;
};

// An operation the object's state does not allow (for example focusing a
// disabled control).
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// Number of Unicode characters in s.
int Length(const String& s);

// The first count characters of s (all of s when it is shorter).
String LeftChars(const String& s, int count);

// s lowercased by the rules of the user's locale.
String AnsiLowerCase(const String& s);

// One-based character position of the first sub in s; 0 when absent.
int Pos(const String& sub, const String& s);

String IntToStr(int value);

// The program's arguments after its name, in UTF-8 whatever the system's
// code page (on Windows read from the command line, not from argv).
std::vector<String> ProgramArguments(int argc, char* argv[]);
