// The thin string and number helpers the library uses.
#pragma once

#include <cstdint>

void* LIBmemcpy(void* dst, const void* src, uint16_t count);
uint16_t LIBstrlen(const unsigned char* s);
unsigned char* LIBstrcpy(unsigned char* dst, const unsigned char* src);
unsigned char* LIBstrcat(unsigned char* dst, const unsigned char* src);
// At most count bytes; zero-fills the rest when src is shorter; adds no
// terminator when src has count or more characters.
unsigned char* LIBstrncpy(unsigned char* dst, const unsigned char* src, uint16_t count);
// Bounded copy for fixed buffers: at most size-1 bytes and always a NUL
// (nothing written when size is 0). Returns dst.
unsigned char* LIBstrbcpy(unsigned char* dst, const unsigned char* src, uint16_t size);
int16_t LIBstrcmp(const unsigned char* a, const unsigned char* b);
int16_t LIBstrcmpi(const unsigned char* a, const unsigned char* b);
unsigned char* LIBstrtok(unsigned char* s, const unsigned char* delimiters);
int16_t LIBstrtoss(const unsigned char* s);
uint16_t LIBstrtous(const unsigned char* s);
unsigned char* LIBsstostr(int16_t value, unsigned char* buffer);  // buffer of 7 bytes at least
double LIBfloor(double value);
