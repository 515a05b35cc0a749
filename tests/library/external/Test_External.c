/* A small library for the external-function tests: strings in and out, many
   arguments, both result kinds. */
#include <stdio.h>
#include <string.h>

static char buffer[256];

double sum11(double a, double b, double c, double d, double e, double f, double g, double h,
             double i, double j, double k) {
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h + 9 * i + 10 * j + 11 * k;
}

const char* greet(const char* name, double times) {
    snprintf(buffer, sizeof buffer, "%s x%d", name, (int)times);
    return buffer;
}

const char* join4(const char* a, const char* b, const char* c, const char* d) {
    snprintf(buffer, sizeof buffer, "%s%s%s%s", a, b, c, d);
    return buffer;
}

double length2(const char* a, double x) {
    return (double)strlen(a) + x;
}

const char* nothing(void) {
    return 0;
}

double add2(double a, double b) {
    return a + b;
}
