#pragma once

#include <QString>

// The web pages, the mail address and the editor the main window's commands open.
// All are settings of the program (settings application "NLMOVDX"):
//
//   [Web] HomePage      the service's home page        default: {BaseUrl}/
//   [Web] ContactPage   its contact page               default: {BaseUrl}/contact.html
//   [Web] Tutorial      the tutorial archive           default: {BaseUrl}/download/sz.rar
//   [Web] Download1..3  the three download-site pages  no default
//   [Web] Download1Name..Download3Name  their menu captions  default: "软件下载站点1".."3"
//   [Web] Mail          the contact mail address       no default
//   [Program] Editor    the program that edits the history text file;
//                       empty: the desktop's default program for text files
//
// {BaseUrl} is the service's base address, [Download] BaseUrl, the same service
// the history downloads use.
namespace Links {

enum class Page { Home, Contact, Tutorial, Download1, Download2, Download3 };

QString settingsApp();
// The key of a page in section "Web".
QString keyOf(Page page);
// The address of a page, or empty when none is set and none can be derived.
QString address(Page page);
QString mailAddress();
// Caption of download-site item i (1..3).
QString downloadCaption(int i);
QString editorProgram();

} // namespace Links
