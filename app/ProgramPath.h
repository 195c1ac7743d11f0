#pragma once
// Where a program named without a folder is found: the rule of execvp, in one place, so that
// the program we look for is the program that would run.

#include <string>

// The file execvp would run for the bare name `name` (no "/"): the first executable regular
// file "name" in the folders of PATH, in their order. An empty entry (a leading, trailing or
// doubled ":") stands for the current folder and a relative entry is taken from it, as execvp
// takes them; without PATH, the system's default path (confstr _CS_PATH). "" when there is
// none, or when `name` is empty or holds a "/".
std::string FindProgramOnPath(const std::string& name);

// True when `path` names a regular file that this process may execute.
bool IsExecutableProgram(const std::string& path);
