// The tool's words for a library file that is there but cannot be read: a directory in its place,
// or a file that cannot be opened. A missing file keeps the module's own message. Code page 936.
#pragma once

#include "text/text.h"

// The message for the first of the six feature libraries in `folder` that is missing (the
// module's message), a directory or cannot be opened ("错误--push指令文本特征库无法读取--请检查
// ASM文件夹下的push指令.txt"); empty when each can be read.
Text FeatureLibraryFileProblem(const Text& folder);

// The same for the precise library ("精确注释不可用：ASM文件夹下的精确注释库.txt无法读取").
Text PreciseLibraryFileProblem(const Text& folder);

// What is wrong with the API catalogue, which may be missing: "ASM文件夹下的API函数说明.txt无法读取"
// or "……是一个文件夹"; empty when it is missing or a file that can be opened.
Text CatalogueFileProblem(const Text& folder);
