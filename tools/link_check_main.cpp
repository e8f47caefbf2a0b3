// The program each link check builds: the folder under check comes whole
// from its library, so every call it makes must resolve in its row.
int main() { return 0; }
