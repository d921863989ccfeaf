// The program's entry: tpk320 [PARAMETER]. (Being built: see the terminal.)
int main() { return 0; }
