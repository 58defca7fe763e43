-- General database: the EU VATEX codes (reasons for VAT exemption used when
-- exempt lines are reported electronically), kept once for the whole suite.

set client_min_messages = warning;

create table vatex_eu (
    vatex_code                       varchar(47) not null,
    vatex_name_en                    varchar(500),
    vatex_name_ro                    varchar(500),
    -- VAT category the code belongs to (E, AE, K, G, O)
    vatex_categ_code                 varchar(3),
    constraint vatex_eu_pk primary key (vatex_code)
);
