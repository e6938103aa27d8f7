// Jobs for the default CUPS destination, and what its page is.
#pragma once

#include <string>

// Prints the file as one job, fitted to the page; false when there is no
// default destination or CUPS refuses the job.
bool PrintFileToDefault(const std::string& hostPath, const std::string& title, bool fitToPage);

struct PageFormat {
  int widthPixels;
  int heightPixels;
  int dotsPerInch;
};
// The default destination's default media at its default resolution;
// false when there is no default destination.
bool DefaultPageFormat(PageFormat* page);

// A fresh empty file for a job's document ending in extension; "" on
// failure. The caller removes it.
std::string TemporaryJobFile(const std::string& extension);
