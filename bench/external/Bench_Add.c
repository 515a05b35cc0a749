/* The function the external-call benchmark calls. */
double add2(double a, double b) {
    return a + b;
}
