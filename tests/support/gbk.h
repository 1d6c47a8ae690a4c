// Test helper: code page 936 bytes of a UTF-8 literal, so tests can be written in readable Chinese.
#pragma once

#include <iconv.h>

#include <stdexcept>
#include <string>

inline std::string Gbk(const std::string& utf8) {
  iconv_t cd = iconv_open("CP936", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP936 converter");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* src = const_cast<char*>(utf8.data());
  size_t srcLeft = utf8.size();
  char* dst = &out[0];
  size_t dstLeft = out.size();
  size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) throw std::runtime_error("not representable in CP936: " + utf8);
  out.resize(out.size() - dstLeft);
  return out;
}
