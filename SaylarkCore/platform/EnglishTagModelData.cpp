// The bytes of the English tag model (EnglishTagModel.bin, made by
// scripts/make-tag-model), built into the library as read-only data.

#ifndef SAYLARK_TAG_MODEL_FILE
#error "SAYLARK_TAG_MODEL_FILE names the model file"
#endif

// The model's checksum is part of the compile command, so a cached object
// file is never reused for a changed model.
#ifndef SAYLARK_TAG_MODEL_SHA256
#error "SAYLARK_TAG_MODEL_SHA256 is the model file's checksum"
#endif

__asm__(
    ".section .rodata\n"
    ".balign 64\n"
    ".global saylark_english_tag_model_begin\n"
    "saylark_english_tag_model_begin:\n"
    ".incbin \"" SAYLARK_TAG_MODEL_FILE
    "\"\n"
    ".global saylark_english_tag_model_end\n"
    "saylark_english_tag_model_end:\n"
    ".byte 0\n"
    ".previous\n");
