#!/usr/bin/env python3
"""The API catalogue generator's reading of declarations, on texts shaped like the preprocessed
mingw-w64 headers (no compiler or import library needed)."""
import os
import unittest
from importlib.machinery import SourceFileLoader

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
generator = SourceFileLoader("make_api_catalogue", os.path.join(ROOT, "tools", "make-api-catalogue")).load_module()


def declared(text):
    return generator.declarations(text)


class Declarations(unittest.TestCase):
    def test_prototypes_as_the_headers_write_them(self):
        cases = [
            ("__attribute__((dllimport)) HANDLE __attribute__((__stdcall__)) CreateFileA (LPCSTR lpFileName, "
             "DWORD dwDesiredAccess);",
             ("CreateFileA", "stdcall", "HANDLE", [("LPCSTR", "lpFileName"), ("DWORD", "dwDesiredAccess")])),
            ("__attribute__ ((__dllimport__)) int __attribute__((__cdecl__)) printf(const char *__restrict__ _Format,...);",
             ("printf", "cdecl", "int", [("const char *", "Format"), ("...", "")])),
            ("void __attribute__((__cdecl__)) qsort(void *_Base,size_t _NumOfElements,"
             "int (__attribute__((__cdecl__)) *_PtFuncCompare)(const void *,const void *));",
             ("qsort", "cdecl", "void", [("void *", "Base"), ("size_t", "NumOfElements"),
                                         ("int (*)(const void *,const void *)", "PtFuncCompare")])),
            ("int __attribute__((__cdecl__)) wsprintfA(LPSTR,LPCSTR,...);",
             ("wsprintfA", "cdecl", "int", [("LPSTR", "?"), ("LPCSTR", "?"), ("...", "")])),
            ("void f(unsigned _X, unsigned int, unsigned long y, char _Buf[260], struct tm);",
             ("f", "", "void", [("unsigned", "X"), ("unsigned int", "?"), ("unsigned long", "y"), ("char *", "Buf"),
                                ("struct tm", "?")])),
            ("WINBOOL __attribute__((__stdcall__)) IsDebuggerPresent(void);",
             ("IsDebuggerPresent", "stdcall", "BOOL", [])),
            ("extern char *__attribute__((__cdecl__)) strerror(int);",
             ("strerror", "cdecl", "char *", [("int", "?")])),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                found = declared(text)
                self.assertEqual(list(found), [expected[0]])
                self.assertEqual(found[expected[0]], expected)

    def test_what_is_not_a_prototype_is_left_out(self):
        text = "\n".join([
            "#pragma pack(push,8)",
            "typedef int (__attribute__((__stdcall__)) *FARPROC)(void);",
            "int (*pointer)(int);",
            "typedef struct _POINT { LONG x; LONG y; } POINT, *PPOINT;",
            "extern int errno_value;",
            "static __inline__ int twice(int a) { return a + a; }",
            "#pragma pack(pop)",
            "HANDLE __attribute__((__stdcall__)) CreateToolhelp32Snapshot(DWORD dwFlags,DWORD th32ProcessID);",
        ])
        self.assertEqual(sorted(declared(text)), ["CreateToolhelp32Snapshot", "twice"])

    def test_the_declaration_with_more_names_wins(self):
        found = declared("int g(int, int);\nint g(int a, int b);\nint g(int a, int);")
        self.assertEqual(found["g"][3], [("int", "a"), ("int", "b")])


class Lines(unittest.TestCase):
    def test_argument_bytes_are_kept_only_when_the_parameters_fill_them(self):
        seek = ("SetFilePointerEx", "stdcall", "BOOL",
                [("HANDLE", "hFile"), ("LARGE_INTEGER", "liDistanceToMove"), ("PLARGE_INTEGER", "p"), ("DWORD", "m")])
        self.assertEqual(generator.function_line("kernel32", "SetFilePointerEx", 20, seek),
                         "函数 kernel32 SetFilePointerEx stdcall 20 BOOL (HANDLE hFile, LARGE_INTEGER liDistanceToMove, "
                         "PLARGE_INTEGER p, DWORD m)")
        self.assertIn(" stdcall - BOOL ", generator.function_line("kernel32", "SetFilePointerEx", 24, seek))
        printf = ("printf", "cdecl", "int", [("const char *", "Format"), ("...", "")])
        self.assertEqual(generator.function_line("msvcrt", "printf", None, printf),
                         "函数 msvcrt printf cdecl - int (const char * Format, ...)")


if __name__ == "__main__":
    unittest.main()
