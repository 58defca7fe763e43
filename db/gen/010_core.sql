-- General database: tables shared by every company of the suite.

set client_min_messages = warning;

-- addresses of the tax authority's web services, one row per service
create table servicii_web_anaf (
    serviciu_web                     varchar(50) not null,
    base_url_serviciu_web            varchar(300) not null,
    constraint servicii_web_anaf_pk primary key (serviciu_web)
);
