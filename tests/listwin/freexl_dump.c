/* Reads an .xls file with libfreexl and prints its cells in the same line format as
   read_back.py: "#sheet<TAB>index<TAB>name", then sheet<TAB>row<TAB>column<TAB>typed value. */
#include <freexl.h>
#include <stdio.h>

/* Backslash is doubled before the other escapes, so a real tab prints as \t while a literal
   backslash followed by t prints as \\t. Tabs and line ends in a cell can therefore never split
   the one-cell-per-line format. */
static void print_escaped(const char *text)
{
    for (const char *p = text; *p; ++p) {
        switch (*p) {
        case '\\': fputs("\\\\", stdout); break;
        case '\t': fputs("\\t", stdout); break;
        case '\n': fputs("\\n", stdout); break;
        case '\r': fputs("\\r", stdout); break;
        default: putchar(*p);
        }
    }
}

int main(int argc, char **argv)
{
    /* Filled by freexl_open and given to every later call; freexl_close releases it only on the
       successful path. */
    const void *handle = NULL;
    unsigned int sheets = 0;
    if (argc != 2) {
        fprintf(stderr, "usage: freexl_dump FILE\n");
        /* Exit code 2 is for wrong usage; any read failure below returns 1. */
        return 2;
    }
    int rc = freexl_open(argv[1], &handle);
    if (rc != FREEXL_OK) {
        fprintf(stderr, "freexl_open failed: %d\n", rc);
        return 1;
    }
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    for (unsigned int s = 0; s < sheets; ++s) {
        const char *name = NULL;
        unsigned int rows = 0;
        unsigned short cols = 0;
        freexl_get_worksheet_name(handle, (unsigned short)s, &name);
        /* The header line is printed before the sheet is selected, so a sheet that cannot be
           opened still shows its header before the error. */
        printf("#sheet\t%u\t%s\n", s, name ? name : "");
        if (freexl_select_active_worksheet(handle, (unsigned short)s) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK) {
            fprintf(stderr, "cannot open sheet %u\n", s);
            return 1;
        }
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                rc = freexl_get_cell_value(handle, r, c, &v);
                if (rc != FREEXL_OK) {
                    fprintf(stderr, "cell %u,%u: %d\n", r, c, rc);
                    return 1;
                }
                /* Empty cells are skipped, so only cells with a value get a line. */
                if (v.type == FREEXL_CELL_NULL)
                    continue;
                printf("%u\t%u\t%u\t", s, r, c);
                switch (v.type) {
                /* Integers and doubles share the n: prefix; %.15g prints up to 15 significant
                   digits, so 3.0 prints as n:3. */
                case FREEXL_CELL_INT: printf("n:%d", v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: printf("n:%.15g", v.value.double_value); break;
                case FREEXL_CELL_TEXT:
                /* Both inline and shared-string text print as s: and are escaped. Date and time
                   text below is printed unescaped. */
                case FREEXL_CELL_SST_TEXT: fputs("s:", stdout); print_escaped(v.value.text_value); break;
                case FREEXL_CELL_DATE: printf("d:%s", v.value.text_value); break;
                case FREEXL_CELL_DATETIME: printf("t:%s", v.value.text_value); break;
                case FREEXL_CELL_TIME: printf("tm:%s", v.value.text_value); break;
                /* An unexpected cell type prints as ?: with its numeric type, so the line still
                   has four fields. */
                default: printf("?:%d", v.type);
                }
                putchar('\n');
            }
        }
    }
    freexl_close(handle);
    return 0;
}
